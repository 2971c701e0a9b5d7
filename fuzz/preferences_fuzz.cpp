// The scrambled preferences record (main.prx) as the start-up reads it.
#include "FuzzSupport.h"
#include "core/AppState.h"
#include "core/Preferences.h"
#include "core/Proxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    ProxyMod::resetSettings();
    App::varpref.clear();
    UtilityMod::applyPreferencesRecord(ProxyMod::EncryptDecrypt(ovfuzz::bytes(data, size)));
    // What was read is written back as a record that reads the same.
    const QByteArray record = UtilityMod::preferencesRecord();
    const QString address = ProxyMod::proxyAddress, user = ProxyMod::proxyUsername,
                  password = ProxyMod::proxyPassword, varpref = App::varpref;
    const qint64 port = ProxyMod::proxyPort;
    UtilityMod::applyPreferencesRecord(record);
    ovfuzz::require(ProxyMod::proxyAddress == address && ProxyMod::proxyPort == port &&
                        ProxyMod::proxyUsername == user && ProxyMod::proxyPassword == password &&
                        App::varpref == varpref,
                    "the preferences read back as written");
    return 0;
}

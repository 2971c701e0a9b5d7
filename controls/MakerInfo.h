#pragma once
// The maker's web site and technical-support address (build settings).
#include <QString>

namespace ov::maker {

#ifndef OV_MAKER_HOST
#define OV_MAKER_HOST "www.ostrevane-works.com"
#endif
#ifndef OV_SUPPORT_EMAIL
#define OV_SUPPORT_EMAIL "support@ostrevane-works.com"
#endif

inline QString webHost() {
    return QStringLiteral(OV_MAKER_HOST);
}
inline QString supportEmail() {
    return QStringLiteral(OV_SUPPORT_EMAIL);
}

}  // namespace ov::maker

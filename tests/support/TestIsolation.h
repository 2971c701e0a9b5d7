#pragma once
// What every test program's entry point (test_main.cpp) sets before any test
// runs, so that no test reaches the machine's user, scheduler or proxy.
namespace ov::test {

// Set to a proxy on a loopback port that refuses every connection: a test that
// would go through the machine's proxy fails at once.
inline constexpr const char* kProxyVariables[] = {"http_proxy", "https_proxy", "all_proxy",
                                                  "ftp_proxy",  "HTTP_PROXY",  "HTTPS_PROXY",
                                                  "ALL_PROXY",  "FTP_PROXY"};
// Removed, so that no host is let past that proxy.
inline constexpr const char* kNoProxyVariables[] = {"no_proxy", "NO_PROXY"};

}  // namespace ov::test

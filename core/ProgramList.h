#pragma once
// The one list of the programs the utility runs, each by its full path, and of
// those it runs as root. Plain C++, so that the root helper
// (core/main/root_helper.cpp) holds every request to the same list: it runs no
// program that is not on it, and gives it no environment but what is named here.
// The program's own names for these paths are in core/CupsTools.h.
#include <string_view>

#ifndef OV_CUPS_SERVERBIN
#error "OV_CUPS_SERVERBIN names CUPS's server folder (cups-config --serverbin)"
#endif

namespace ov::programs {

// CUPS's own programs.
inline constexpr std::string_view lpadmin = "/usr/sbin/lpadmin";
inline constexpr std::string_view lpinfo = "/usr/sbin/lpinfo";
inline constexpr std::string_view cupsaccept = "/usr/sbin/cupsaccept";
inline constexpr std::string_view cupsreject = "/usr/sbin/cupsreject";
inline constexpr std::string_view cupsenable = "/usr/sbin/cupsenable";
inline constexpr std::string_view cupsdisable = "/usr/sbin/cupsdisable";
inline constexpr std::string_view lpstat = "/usr/bin/lpstat";
inline constexpr std::string_view lpoptions = "/usr/bin/lpoptions";
inline constexpr std::string_view lp = "/usr/bin/lp";
inline constexpr std::string_view lpr = "/usr/bin/lpr";
inline constexpr std::string_view lpq = "/usr/bin/lpq";
inline constexpr std::string_view lprm = "/usr/bin/lprm";

// The file tools the driver's parts and the PPD files are put in place with.
inline constexpr std::string_view cp = "/bin/cp";
inline constexpr std::string_view mkdir = "/bin/mkdir";
inline constexpr std::string_view rm = "/bin/rm";
inline constexpr std::string_view mv = "/bin/mv";
inline constexpr std::string_view chown = "/bin/chown";
inline constexpr std::string_view chmod = "/bin/chmod";
inline constexpr std::string_view install = "/usr/bin/install";

// What the program runs as the user only: the password prompt's starter of the
// root helper, and the user's own service manager.
inline constexpr std::string_view pkexec = "/usr/bin/pkexec";
inline constexpr std::string_view systemctl = "/usr/bin/systemctl";

// CUPS's backend folder, and the backends in it that are run as root to list
// printers: the driver's USB backends, CUPS's own USB backend, and the network
// backend of every edition.
inline constexpr std::string_view backendDir = OV_CUPS_SERVERBIN "/backend";
inline constexpr std::string_view backendsRunAsRoot[] = {"vusb",   "vusbo",  "usb",
                                                         "ddri", "ddri97", "ddri80"};

// The programs above that run as root (the backends aside).
inline constexpr std::string_view runAsRoot[] = {
    lpadmin, lpinfo, cupsaccept, cupsreject, cupsenable, cupsdisable, lpstat, lpoptions, lp, lpr,
    lpq,     lprm,   cp,         mkdir,      rm,         mv,          chown,  chmod,     install,
};

// The only environment a command run as root is given besides the helper's own.
inline constexpr std::string_view environmentForRoot[] = {"LC_ALL"};

constexpr bool isBackendRunAsRoot(std::string_view name) {
    for (std::string_view b : backendsRunAsRoot)
        if (b == name) return true;
    return false;
}

// Whether `path` is, exactly, a program the utility runs as root.
constexpr bool runsAsRoot(std::string_view path) {
    for (std::string_view p : runAsRoot)
        if (p == path) return true;
    if (path.size() > backendDir.size() + 1 && path.substr(0, backendDir.size()) == backendDir &&
        path[backendDir.size()] == '/')
        return isBackendRunAsRoot(path.substr(backendDir.size() + 1));
    return false;
}

// Whether "NAME=value" sets a variable that a command run as root may be given.
constexpr bool environmentAllowedForRoot(std::string_view assignment) {
    const std::size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    for (std::string_view name : environmentForRoot)
        if (name == assignment.substr(0, eq)) return true;
    return false;
}

}  // namespace ov::programs

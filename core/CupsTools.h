#pragma once
// The CUPS programs the utility runs, always by full path: /usr/sbin is not on a
// user's PATH, and a program found through PATH could be anything.
#include <QLatin1StringView>
#include <QString>

namespace ov::cupstool {

inline constexpr QLatin1StringView lpadmin{"/usr/sbin/lpadmin"};
inline constexpr QLatin1StringView lpinfo{"/usr/sbin/lpinfo"};
inline constexpr QLatin1StringView cupsaccept{"/usr/sbin/cupsaccept"};
inline constexpr QLatin1StringView cupsreject{"/usr/sbin/cupsreject"};
inline constexpr QLatin1StringView cupsenable{"/usr/sbin/cupsenable"};
inline constexpr QLatin1StringView cupsdisable{"/usr/sbin/cupsdisable"};
inline constexpr QLatin1StringView lpstat{"/usr/bin/lpstat"};
inline constexpr QLatin1StringView lpoptions{"/usr/bin/lpoptions"};
inline constexpr QLatin1StringView lp{"/usr/bin/lp"};
inline constexpr QLatin1StringView lpr{"/usr/bin/lpr"};
inline constexpr QLatin1StringView lpq{"/usr/bin/lpq"};
inline constexpr QLatin1StringView lprm{"/usr/bin/lprm"};

// The full path of one of the programs above named bare ("lpadmin"); any other
// name is returned unchanged.
inline QString pathOf(const QString& name) {
    for (QLatin1StringView p : {lpadmin, lpinfo, cupsaccept, cupsreject, cupsenable, cupsdisable,
                                lpstat, lpoptions, lp, lpr, lpq, lprm}) {
        if (p.endsWith(QLatin1Char('/') + name) && !name.contains(QLatin1Char('/')))
            return QString(p);
    }
    return name;
}

}  // namespace ov::cupstool

#pragma once
// The programs the utility runs, always by full path: /usr/sbin is not on a
// user's PATH, and a program found through PATH could be anything. The paths
// come from the one list in core/ProgramList.h, which the root helper holds its
// requests to.
#include <QLatin1StringView>
#include <QString>

#include "core/ProgramList.h"

namespace ov::cupstool {

namespace detail {
constexpr QLatin1StringView view(std::string_view path) {
    return QLatin1StringView(path.data(), qsizetype(path.size()));
}
}  // namespace detail

inline constexpr QLatin1StringView lpadmin = detail::view(programs::lpadmin);
inline constexpr QLatin1StringView lpinfo = detail::view(programs::lpinfo);
inline constexpr QLatin1StringView cupsaccept = detail::view(programs::cupsaccept);
inline constexpr QLatin1StringView cupsreject = detail::view(programs::cupsreject);
inline constexpr QLatin1StringView cupsenable = detail::view(programs::cupsenable);
inline constexpr QLatin1StringView cupsdisable = detail::view(programs::cupsdisable);
inline constexpr QLatin1StringView lpstat = detail::view(programs::lpstat);
inline constexpr QLatin1StringView lpoptions = detail::view(programs::lpoptions);
inline constexpr QLatin1StringView lp = detail::view(programs::lp);
inline constexpr QLatin1StringView lpr = detail::view(programs::lpr);
inline constexpr QLatin1StringView lpq = detail::view(programs::lpq);
inline constexpr QLatin1StringView lprm = detail::view(programs::lprm);

inline constexpr QLatin1StringView cp = detail::view(programs::cp);
inline constexpr QLatin1StringView mkdir = detail::view(programs::mkdir);
inline constexpr QLatin1StringView rm = detail::view(programs::rm);
inline constexpr QLatin1StringView mv = detail::view(programs::mv);
inline constexpr QLatin1StringView chown = detail::view(programs::chown);
inline constexpr QLatin1StringView chmod = detail::view(programs::chmod);
inline constexpr QLatin1StringView install = detail::view(programs::install);

inline constexpr QLatin1StringView pkexec = detail::view(programs::pkexec);
inline constexpr QLatin1StringView systemctl = detail::view(programs::systemctl);

// The full path of one of the CUPS programs above named bare ("lpadmin"); any
// other name is returned unchanged.
inline QString pathOf(const QString& name) {
    for (QLatin1StringView p : {lpadmin, lpinfo, cupsaccept, cupsreject, cupsenable, cupsdisable,
                                lpstat, lpoptions, lp, lpr, lpq, lprm}) {
        if (p.endsWith(QLatin1Char('/') + name) && !name.contains(QLatin1Char('/')))
            return QString(p);
    }
    return name;
}

}  // namespace ov::cupstool

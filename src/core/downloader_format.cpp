#include "core/downloader_format.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace downloader {

namespace {

// A whole number as plain digits; -0 reads 0.
QString whole(double x)
{
    return QString::number(x + 0.0, 'f', 0);
}

// Position (from 1) of the first "." among the last six characters of s, 0 when there is
// none; empty when s is too short to have six.
std::optional<qsizetype> dotInTail(const QString &s)
{
    if (s.size() <= 5)
        return std::nullopt;
    const qsizetype at = s.indexOf(QLatin1Char('.'), s.size() - 6);
    return at < 0 ? 0 : at + 1;
}

} // namespace

double roundHalfEven(double x)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return r;
}

QString lsFormatTime(float tf)
{
    const double t = tf;
    if (t >= 0 && t < 60)
        return whole(std::round(t)) + QStringLiteral(" sec");
    if (t >= 60 && t < 3600)
        return whole(std::floor(t / 60)) + QStringLiteral(" min ")
            + whole(std::fmod(roundHalfEven(t), 60.0)) + QStringLiteral(" sec");
    return whole(std::floor(t / 3600)) + QStringLiteral(" hr ")
        + whole(std::fmod(roundHalfEven(t / 60), 60.0)) + QStringLiteral(" min");
}

QString lsFormatRate(float rf)
{
    const double r = rf;
    if (r >= 0 && r < 1024)
        return whole(roundHalfEven(r)) + QStringLiteral(" Bytes/S");
    if (r >= 1024 && r < 1048576) {
        // Hundredths of a kilobyte, so the two decimals are exact digits.
        const auto hundredths = static_cast<qint64>(roundHalfEven(r / 1024 * 100));
        QString text = QString::number(hundredths / 100);
        const qint64 frac = hundredths % 100;
        if (frac != 0) {
            text += QLocale().decimalPoint();
            text += QString::number(frac / 10);
            if (frac % 10 != 0)
                text += QString::number(frac % 10);
        }
        return text + QStringLiteral(" KB/S");
    }
    return {};
}

std::optional<QString> lsKeepTypePath(const QString &url, const QString &path)
{
    const auto p1 = dotInTail(url);
    const auto p2 = dotInTail(path);
    if (!p1 || !p2)
        return std::nullopt;
    return path.left(*p2) + url.right(url.size() - *p1);
}

} // namespace downloader

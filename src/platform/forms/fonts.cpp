#include "platform/forms/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace forms {

QStringList hangulFallbackFamilies()
{
    return {QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic"),
            QStringLiteral("NanumSquare"), QStringLiteral("Noto Sans CJK KR"),
            QStringLiteral("DejaVu Sans")};
}

void installFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // The same faces as the fontconfig aliases that setup installs, with the same choices.
    const QString gothic = QStringLiteral("NanumGothic");
    const QString barun = QStringLiteral("NanumBarunGothic");
    const QString square = QStringLiteral("NanumSquare");
    const QString round = QStringLiteral("NanumSquareRound");
    const QString coding = QStringLiteral("NanumGothicCoding");
    const struct
    {
        const char *face;
        QStringList prefer;
    } table[] = {
        {"굴림", {gothic}},           {"Gulim", {gothic}},
        {"굴림체", {coding, gothic}}, {"돋움", {gothic}},
        {"맑은 고딕", {barun, gothic}}, {"Malgun Gothic", {barun, gothic}},
        {"HY견고딕", {square, gothic}}, {"HY동녘B", {round, gothic}},
        {"HY동녘M", {round, gothic}},   {"HY헤드라인M", {square, gothic}},
        {"휴먼고딕", {gothic}},
        // Arial's widths are the grids' width unit: Liberation Sans has the same metrics.
        {"Arial", {QStringLiteral("Liberation Sans")}},
    };
    for (const auto &row : table)
        QFont::insertSubstitutions(QString::fromUtf8(row.face), row.prefer + hangulFallbackFamilies());
}

QStringList familiesFor(const QString &family)
{
    installFontSubstitutions();
    // A face is replaced by its first installed substitute here: in a list of families Qt takes
    // the first it finds installed, so a missing "Arial" would hand its Latin letters to the
    // Hangul face behind it.
    // A face with substitutes of its own is drawn with the first installed one even where the
    // font database reports the face itself: fontconfig aliases (Arial for Liberation Sans) make
    // it report faces that it then resolves to whatever the alias rules give.
    QStringList out;
    for (const QString &s : QFont::substitutes(family))
        if (QFontDatabase::hasFamily(s)) {
            out.append(s);
            break;
        }
    if (out.isEmpty())
        out.append(family);
    // Hangul in a face without it comes from the Hangul face, in the same weight.
    const QString hangul = hangulFallbackFamilies().first();
    if (!out.contains(hangul))
        out.append(hangul);
    return out;
}

QFont designFont(const QString &family, double pointSize, bool bold)
{
    QFont f(family);
    f.setFamilies(familiesFor(family));
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

} // namespace forms

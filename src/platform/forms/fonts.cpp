#include "platform/forms/fonts.h"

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
    };
    for (const auto &row : table)
        QFont::insertSubstitutions(QString::fromUtf8(row.face), row.prefer + hangulFallbackFamilies());
}

QFont designFont(const QString &family, double pointSize, bool bold)
{
    installFontSubstitutions();
    QFont f(family);
    f.setFamilies({family, hangulFallbackFamilies().first()});
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

} // namespace forms

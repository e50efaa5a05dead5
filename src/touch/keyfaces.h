#pragma once

// The pictures of the keys of the keypads and dialogs, drawn at the key's size.

#include <QPixmap>
#include <QSize>

namespace touch::face {

QPixmap digit(QChar d, const QSize &px);         // large dark digit on a light grey key
QPixmap segmentDigit(QChar d, const QSize &px);  // dark digit in segment style on grey
QPixmap clearKey(const QSize &px);               // red "C" in segment style on grey
QPixmap backspace(const QSize &px);              // blue arrow pointing left on grey
QPixmap blank(const QSize &px);                  // plain grey
QPixmap dash(const QSize &px);                   // black bar
QPixmap point(const QSize &px);                  // black dot
QPixmap enter(const QSize &px);                  // "등록" in white on blue-violet
QPixmap close(const QSize &px);                  // "닫기" in white on pink
QPixmap confirm(const QSize &px);                // "확인" in white on blue-violet
QPixmap cancel(const QSize &px);                 // "취소" in white on pink
QPixmap judgement(const QString &word, const QSize &px); // "OK" black / "NG" red on grey

} // namespace touch::face

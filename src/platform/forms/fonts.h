#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace forms {

// The Korean faces the screens name ("굴림", "맑은 고딕", "HY견고딕", ...) are not installed on
// Linux; they map to the installed Hangul font (Nanum). Arial maps to its metric twin Liberation
// Sans (fonts-liberation2), so widths measured in Arial's digits come out as designed. The system-wide fontconfig aliases do this
// for every program; these Qt substitutions do it for this one even before fontconfig knows them.
// Safe to call more than once.
void installFontSubstitutions();

// Faces that stand in for the screens' Korean faces, best first.
QStringList hangulFallbackFamilies();

// The families a font of the named face asks for, best first: the face or its first installed
// substitute, then the Hangul face.
QStringList familiesFor(const QString &family);

// A font as a design names it (face, size in points, bold).
QFont designFont(const QString &family, double pointSize, bool bold = false);

} // namespace forms

#pragma once

// The shape of a statement: its text with its literals taken out. Statements that differ only in
// their values share a shape, so the dialect translates a shape once and sets each text's
// literals back into the translation.

#include <QString>

#include <string>
#include <vector>

namespace db::tsql {

struct Shape
{
    struct Literal
    {
        qsizetype start = 0;    // a text from its opening quote (after any N), a number from its first digit
        qsizetype length = 0;
    };
    QString key;                // the text with each literal replaced by a mark of its kind
    std::vector<Literal> literals;
    bool usable = true;         // false when the text is one the tokenizer refuses, holds control characters
                                // or a text literal of more than kNationalTextLimit characters
};

// Finds the literals of a text as the tokenizer does, without making tokens.
Shape shapeOf(const QString &text);

// A translated statement with marks where its literals stand: pieces[0], literal slots[0],
// pieces[1], ... Built from the printer's output with literal marks.
struct Template
{
    std::vector<std::string> pieces;
    std::vector<int> slots;   // literal numbers, in the order of the text

    static Template fromMarked(const std::string &marked);
    // The statement with the literals' source texts (UTF-8, as printed) set back in.
    std::string fill(const std::vector<std::string> &literals) const;
};

// The mark the printer writes for literal number `n` of the text.
std::string literalMark(int n);

} // namespace db::tsql

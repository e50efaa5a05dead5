// Reading a worksheet of an .xlsx workbook: the zip package through minizip, its XML parts with
// QXmlStreamReader. Only what the program prints is read: texts and numbers, widths, heights,
// joined cells, fonts, alignment, borders, and the page set-up.
#include "platform/spreadsheet/workbook.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cmath>

namespace spreadsheet {

namespace {

// Owns one minizip handle for the life of the object. Copying is deleted, so only this object's
// destructor closes the handle. A path that fails to open leaves m_zip null, and every part lookup
// then returns nullopt.
class Package
{
public:
    explicit Package(const QString &path) : m_zip(unzOpen(QFile::encodeName(path).constData())) {}
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    std::optional<QByteArray> part(const QString &name)
    {
        // The part name is matched case-sensitively (third argument 1).
        if (!m_zip || unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray data;
        char buf[16384];
        int n = 0;
        // Reads 16 KiB at a time until unzReadCurrentFile returns 0 at the end or a negative error
        // code.
        while ((n = unzReadCurrentFile(m_zip, buf, sizeof buf)) > 0)
            data.append(buf, n);
        // A read error or a failed close discards the whole part instead of returning partial
        // data.
        const bool ok = n == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
        if (!ok)
            return std::nullopt;
        return data;
    }

private:
    unzFile m_zip;
};

// An absent attribute reads as an empty view and so counts as false, as does any value other than
// "1" or "true".
bool truthy(QStringView v) { return v == u"1" || v == u"true"; }

// Keeps one entry per si element, in file order, so a cell's shared-string index points straight
// into the list. Every t inside an si is appended, so the runs of a rich text come out as one
// string.
QStringList readSharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") {
            inSi = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == u"t" && inSi) {
            current += r.readElementText();
        } else if (r.isStartElement() && (r.name() == u"rPh" || r.name() == u"phoneticPr")) {
            r.skipCurrentElement();   // the reading aid of East Asian texts is not shown
        } else if (r.isEndElement() && r.name() == u"si") {
            strings << current;
            inSi = false;
        }
    }
    return strings;
}

struct Styles
{
    // Cell formats in cellXfs order, so a cell's s attribute indexes this list directly.
    QList<CellStyle> xfs;
};

Styles readStyles(const QByteArray &xml)
{
    struct Font
    {
        QString name;
        double size = 11;
        bool bold = false;
    };
    QList<Font> fonts;
    QList<bool> borders;
    // Built-in ids 1 to 4 are preset. numFmt entries add to them or replace them. Any other id
    // yields an empty format, which formatNumber shows as general.
    QHash<int, QString> numberFormats{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                                      {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};
    Styles st;
    QXmlStreamReader r(xml);
    // Records which list the reader is in, because font, border and xf elements are only read
    // inside fonts, borders and cellXfs.
    enum { None, Fonts, Borders, CellXfs } section = None;
    while (!r.atEnd()) {
        r.readNext();
        // The section is reset before the start-element checks below, so an xf outside cellXfs is
        // ignored.
        if (r.isEndElement() && (r.name() == u"fonts" || r.name() == u"borders" || r.name() == u"cellXfs"))
            section = None;
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        if (name == u"fonts") {
            section = Fonts;
        } else if (name == u"borders") {
            section = Borders;
        } else if (name == u"cellXfs") {
            section = CellXfs;
        } else if (name == u"cellStyleXfs" || name == u"dxfs") {
            // cellStyleXfs also holds xf elements. Skipping it whole keeps them out of the cell
            // format list that the s indexes refer to.
            r.skipCurrentElement();
        } else if (name == u"numFmt") {
            numberFormats[r.attributes().value(QLatin1String("numFmtId")).toInt()]
                = r.attributes().value(QLatin1String("formatCode")).toString();
        } else if (section == Fonts && name == u"font") {
            Font f;
            // Each child is inspected and then skipped to its end, so the loop walks only the
            // font's direct children and stops at its end tag.
            while (r.readNextStartElement()) {
                // A bare b element means bold, while val="0" means not bold.
                if (r.name() == u"b")
                    f.bold = !r.attributes().hasAttribute(QLatin1String("val")) || truthy(r.attributes().value(QLatin1String("val")));
                else if (r.name() == u"sz")
                    f.size = r.attributes().value(QLatin1String("val")).toDouble();
                else if (r.name() == u"name")
                    f.name = r.attributes().value(QLatin1String("val")).toString();
                r.skipCurrentElement();
            }
            fonts << f;
        } else if (section == Borders && name == u"border") {
            // A border counts when any side other than the diagonal has a style other than "none".
            // One flag is kept per border, in borderId order.
            bool any = false;
            while (r.readNextStartElement()) {
                if (r.name() != u"diagonal" && r.attributes().hasAttribute(QLatin1String("style"))
                    && r.attributes().value(QLatin1String("style")) != u"none")
                    any = true;
                r.skipCurrentElement();
            }
            borders << any;
        } else if (section == CellXfs && name == u"xf") {
            CellStyle s;
            // A missing fontId or borderId reads as 0, the first entry. An id outside the lists
            // leaves the default font or no border.
            const int fontId = r.attributes().value(QLatin1String("fontId")).toInt();
            const int borderId = r.attributes().value(QLatin1String("borderId")).toInt();
            if (fontId >= 0 && fontId < fonts.size()) {
                s.fontName = fonts[fontId].name;
                s.fontSize = fonts[fontId].size;
                s.bold = fonts[fontId].bold;
            }
            s.border = borderId >= 0 && borderId < borders.size() && borders[borderId];
            // A missing numFmtId reads as 0, which is not in the table, so the format is ""
            // (general).
            s.numberFormat = numberFormats.value(r.attributes().value(QLatin1String("numFmtId")).toInt());
            while (r.readNextStartElement()) {
                if (r.name() == u"alignment") {
                    const auto a = r.attributes();
                    const auto h = a.value(QLatin1String("horizontal"));
                    // centerContinuous is shown as plain centring. fill, justify and any other
                    // value fall back to General.
                    s.hAlign = h == u"left" ? HAlign::Left
                             : h == u"center" || h == u"centerContinuous" ? HAlign::Centre
                             : h == u"right" ? HAlign::Right : HAlign::General;
                    const auto v = a.value(QLatin1String("vertical"));
                    s.vAlign = v == u"top" ? VAlign::Top : v == u"center" ? VAlign::Centre : VAlign::Bottom;
                    s.shrinkToFit = truthy(a.value(QLatin1String("shrinkToFit")));
                    s.wrap = truthy(a.value(QLatin1String("wrapText")));
                }
                r.skipCurrentElement();
            }
            st.xfs << s;
        }
    }
    return st;
}

// "&L..&C..&R.." into its three sections; "&&" stays as it is.
void splitSections(const QString &s, QString &left, QString &centre, QString &right)
{
    // Text before any section code goes to the centre. Every other code, such as "&P" or "&&", is
    // copied with the character after it for expandHeaderCodes to handle. A lone trailing
    // ampersand is copied as it is. For example, "&LPage &P&RTotal" gives left "Page &P" and right
    // "Total".
    QString *target = &centre;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            const QChar code = s[i + 1];
            if (code == u'L' || code == u'C' || code == u'R') {
                target = code == u'L' ? &left : code == u'C' ? &centre : &right;
                ++i;
                continue;
            }
            *target += s[i];
            *target += code;
            ++i;
            continue;
        }
        *target += s[i];
    }
}

void readSheet(const QByteArray &xml, const QStringList &strings, const Styles &styles, Worksheet &ws)
{
    QXmlStreamReader r(xml);
    bool fitToPage = false;
    int fitWide = 1, fitTall = 1;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        const auto a = r.attributes();
        if (name == u"pageSetUpPr") {
            fitToPage = truthy(a.value(QLatin1String("fitToPage")));
        } else if (name == u"sheetFormatPr") {
            if (a.hasAttribute(QLatin1String("defaultRowHeight")))
                ws.defaultRowHeight = a.value(QLatin1String("defaultRowHeight")).toDouble();
            if (a.hasAttribute(QLatin1String("defaultColWidth")))
                ws.defaultColWidth = a.value(QLatin1String("defaultColWidth")).toDouble();
        } else if (name == u"col") {
            // Columns past 256 are ignored. A min above that writes nothing.
            const int min = a.value(QLatin1String("min")).toInt(), max = std::min(a.value(QLatin1String("max")).toInt(), 256);
            // A stored width holds 5 pixels of padding of the 7-pixel default face: back to
            // characters, as the width was set.
            const double stored = a.value(QLatin1String("width")).toDouble();
            // Stored 9.140625 gives (63.984375 - 5) / 7 = 8.4263, rounded to hundredths as 8.43.
            // Widths below 1 are kept as stored.
            const double chars = stored < 1 ? stored : std::round((stored * 7 - 5) / 7 * 100) / 100;
            // The loop only runs when a width is given, so a col element that only carries a style
            // leaves the widths alone. A hidden column gets width 0.
            for (int c = min; c <= max && a.hasAttribute(QLatin1String("width")); ++c)
                ws.colWidths[c] = a.hasAttribute(QLatin1String("hidden")) && truthy(a.value(QLatin1String("hidden"))) ? 0 : chars;
        } else if (name == u"row") {
            // Heights are only recorded for rows that give ht, keyed by the row's r attribute.
            if (a.hasAttribute(QLatin1String("ht")))
                ws.rowHeights[a.value(QLatin1String("r")).toInt()] = a.value(QLatin1String("ht")).toDouble();
        } else if (name == u"c") {
            // The reference is parsed before the children are read, so a cell whose r does not
            // parse is still read to its end and then dropped below.
            const auto ref = parseCellRef(a.value(QLatin1String("r")).toString());
            const QString type = a.value(QLatin1String("t")).toString();
            // A missing s reads as 0, the first cell format.
            const int xf = a.value(QLatin1String("s")).toInt();
            QString value;
            bool hasValue = false;
            while (r.readNextStartElement()) {
                if (r.name() == u"v") {
                    value = r.readElementText();
                    hasValue = true;
                } else if (r.name() == u"is") {
                    while (r.readNextStartElement()) {
                        if (r.name() == u"t")
                            value += r.readElementText();
                        else if (r.name() == u"r") {
                            while (r.readNextStartElement()) {
                                if (r.name() == u"t")
                                    value += r.readElementText();
                                else
                                    r.skipCurrentElement();
                            }
                        } else
                            r.skipCurrentElement();
                    }
                    hasValue = true;
                } else {
                    r.skipCurrentElement();
                }
            }
            // The reader is already past this cell's end tag, so continue only skips storing the
            // cell.
            if (!ref)
                continue;
            Cell cell;
            if (xf >= 0 && xf < styles.xfs.size())
                cell.style = styles.xfs[xf];
            // A shared-string index outside the list gives empty text.
            if (type == u"s") {
                const int i = value.toInt();
                cell.text = i >= 0 && i < strings.size() ? strings[i] : QString();
            } else if (type == u"b") {
                cell.text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else {
                cell.text = value;
                // Only a cell with a v and no type, or with type n, is a number. Inline, str and
                // error cells keep their text as text. Cells with only a style are stored too, so
                // they count towards lastRow and lastCol.
                cell.number = (hasValue && type.isEmpty()) || type == u"n";
            }
            ws.cells[*ref] = cell;
        } else if (name == u"mergeCell") {
            // A ref without a colon names one cell, which is taken as both ends of the merge.
            const QStringList ends = a.value(QLatin1String("ref")).toString().split(u':');
            const auto from = parseCellRef(ends.value(0));
            const auto to = parseCellRef(ends.value(1, ends.value(0)));
            if (from && to)
                ws.merges << Merge{from->row, from->col, to->row, to->col};
        } else if (name == u"printOptions") {
            ws.page.centerHorizontally = truthy(a.value(QLatin1String("horizontalCentered")));
            ws.page.centerVertically = truthy(a.value(QLatin1String("verticalCentered")));
            ws.page.printHeadings = truthy(a.value(QLatin1String("headings")));
        } else if (name == u"pageMargins") {
            // Margins are stored in inches. A missing attribute reads as 0 points.
            ws.page.leftMargin = a.value(QLatin1String("left")).toDouble() * 72;
            ws.page.rightMargin = a.value(QLatin1String("right")).toDouble() * 72;
            ws.page.topMargin = a.value(QLatin1String("top")).toDouble() * 72;
            ws.page.bottomMargin = a.value(QLatin1String("bottom")).toDouble() * 72;
            ws.page.headerMargin = a.value(QLatin1String("header")).toDouble() * 72;
            ws.page.footerMargin = a.value(QLatin1String("footer")).toDouble() * 72;
        } else if (name == u"pageSetup") {
            // Any orientation other than landscape, including none, is portrait.
            ws.page.orientation = a.value(QLatin1String("orientation")) == u"landscape" ? 2 : 1;
            if (a.hasAttribute(QLatin1String("fitToWidth")))
                fitWide = a.value(QLatin1String("fitToWidth")).toInt();
            if (a.hasAttribute(QLatin1String("fitToHeight")))
                fitTall = a.value(QLatin1String("fitToHeight")).toInt();
        } else if (name == u"oddHeader") {
            // The sections are appended to the header fields, which are empty on a fresh sheet.
            splitSections(r.readElementText(), ws.page.leftHeader, ws.page.centerHeader, ws.page.rightHeader);
        } else if (name == u"oddFooter") {
            splitSections(r.readElementText(), ws.page.leftFooter, ws.page.centerFooter, ws.page.rightFooter);
        } else if (name == u"sheetProtection") {
            ws.protect = truthy(a.value(QLatin1String("sheet")));
        }
    }
    // These are set after the scan, so a sheet without pageSetUpPr or pageSetup still gets no
    // fitting and 1 by 1 pages.
    ws.page.fitToPages = fitToPage;
    ws.page.fitToPagesWide = fitWide;
    ws.page.fitToPagesTall = fitTall;
}

// The row range of a defined name's "Sheet1!$1:$12" (or "'My sheet'!$1:$2").
QString rowsOf(const QString &definition)
{
    // The last "!" is used, so a list such as "'My sheet'!$A:$A,'My sheet'!$1:$3" yields "$1:$3".
    // A definition without "!" is returned whole.
    const qsizetype bang = definition.lastIndexOf(u'!');
    return bang < 0 ? definition : definition.mid(bang + 1);
}

} // namespace

// Opens a fresh package for each call and closes it on return.
std::optional<QByteArray> readPackagePart(const QString &path, const QString &part)
{
    Package pkg(path);
    return pkg.part(part);
}

std::optional<Worksheet> readXlsx(const QString &path, const QString &sheetName, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<Worksheet> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Existence is checked first so that a missing file gets its own message rather than "is no
    // workbook".
    if (!QFile::exists(path))
        return fail(QStringLiteral("%1 does not exist").arg(path));
    Package pkg(path);
    const auto workbook = pkg.part(QStringLiteral("xl/workbook.xml"));
    if (!pkg.isOpen() || !workbook)
        return fail(QStringLiteral("%1 is no workbook").arg(path));

    // The sheets in order, with their relation ids; the print names by sheet index.
    QList<std::pair<QString, QString>> sheets;
    QHash<int, QString> printArea, printTitles;
    {
        QXmlStreamReader r(*workbook);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == u"sheet") {
                QString rid;
                // The relation id is matched by local name. Its prefixed attribute r:id reports
                // name() as "id".
                for (const auto &attr : r.attributes())
                    if (attr.name() == u"id")
                        rid = attr.value().toString();
                sheets.append({r.attributes().value(QLatin1String("name")).toString(), rid});
            } else if (r.name() == u"definedName") {
                const QString n = r.attributes().value(QLatin1String("name")).toString();
                // A name without localSheetId reads as index 0 and so belongs to the first sheet.
                const int index = r.attributes().value(QLatin1String("localSheetId")).toInt();
                const QString text = r.readElementText();
                if (n == u"_xlnm.Print_Area")
                    printArea[index] = rowsOf(text);
                else if (n == u"_xlnm.Print_Titles")
                    printTitles[index] = rowsOf(text);
            }
        }
    }
    // An empty sheetName picks the first sheet. Otherwise the first sheet whose name matches
    // exactly is used. A workbook with no sheets always fails here.
    int index = sheetName.isEmpty() && !sheets.isEmpty() ? 0 : -1;
    for (int i = 0; i < sheets.size() && index < 0; ++i)
        if (sheets[i].first == sheetName)
            index = i;
    if (index < 0)
        return fail(QStringLiteral("%1 has no sheet %2").arg(path, sheetName));

    QString target;
    if (const auto rels = pkg.part(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader r(*rels);
        while (!r.atEnd()) {
            r.readNext();
            // If several Relationships carry the id, the last one wins. A missing rels part leaves
            // the target empty, and the sheet then cannot be read.
            if (r.isStartElement() && r.name() == u"Relationship"
                && r.attributes().value(QLatin1String("Id")) == sheets[index].second)
                target = r.attributes().value(QLatin1String("Target")).toString();
        }
    }
    // An absolute target drops its leading slash. A relative one is relative to xl/:
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        target = target.mid(1);
    else if (!target.isEmpty())
        target = QStringLiteral("xl/") + target;
    const auto sheetXml = target.isEmpty() ? std::nullopt : pkg.part(target);
    if (!sheetXml)
        return fail(QStringLiteral("%1: the sheet %2 cannot be read").arg(path, sheets[index].first));

    // Both parts are optional. Without shared strings, string cells read empty. Without styles,
    // every cell keeps the default style.
    const auto shared = pkg.part(QStringLiteral("xl/sharedStrings.xml"));
    const auto stylesXml = pkg.part(QStringLiteral("xl/styles.xml"));
    Worksheet ws;
    ws.name = sheets[index].first;
    readSheet(*sheetXml, shared ? readSharedStrings(*shared) : QStringList(),
              stylesXml ? readStyles(*stylesXml) : Styles{}, ws);
    // A sheet without print names gets "" for both values, which means none.
    ws.page.printArea = printArea.value(index);
    ws.page.printTitleRows = printTitles.value(index);
    return ws;
}

} // namespace spreadsheet

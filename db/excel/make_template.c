// Makes the demo plant's process transfer sheet template next to this file:
//   gcc make_template.c -o make_template $(pkg-config --cflags --libs xlsxwriter)
//   ./make_template "모벨_공정이동표(입고).xlsx"
// The cells A1 and B2..B8 are the ones the client fills; the rest is the template's own.
#include <xlsxwriter.h>
// Builds a one-sheet xlsx workbook at the path given as argv[1] and writes nothing to disk until
// workbook_close at the end, returning 0 when that succeeds and 1 otherwise. The bold title sits
// merged across A1:D1, and rows 2 to 8 each hold a bold caption in column A. Beside each caption
// is an empty bordered cell merged across B:D, so a value placed in B2..B8 spans three columns and
// shrinks to fit. Row 10 carries a small note. The page is portrait and centred across, with the
// print area covering A1:D10.
int main(int argc, char **argv) {
    lxw_workbook *wb = workbook_new(argv[1]);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "공정이동표");
    lxw_format *title = workbook_add_format(wb);
    format_set_bold(title); format_set_font_size(title, 20); format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER); format_set_border(title, LXW_BORDER_THIN);
    format_set_font_name(title, "맑은 고딕");
    lxw_format *cap = workbook_add_format(wb);
    format_set_bold(cap); format_set_font_size(cap, 14); format_set_align(cap, LXW_ALIGN_CENTER);
    format_set_align(cap, LXW_ALIGN_VERTICAL_CENTER); format_set_border(cap, LXW_BORDER_THIN);
    format_set_font_name(cap, "맑은 고딕");
    lxw_format *val = workbook_add_format(wb);
    format_set_font_size(val, 16); format_set_align(val, LXW_ALIGN_CENTER);
    format_set_align(val, LXW_ALIGN_VERTICAL_CENTER); format_set_border(val, LXW_BORDER_THIN);
    format_set_font_name(val, "맑은 고딕"); format_set_shrink(val);
    lxw_format *note = workbook_add_format(wb);
    format_set_font_size(note, 10); format_set_font_name(note, "맑은 고딕");
    worksheet_set_column(ws, 0, 0, 14, NULL);
    worksheet_set_column(ws, 1, 3, 17, NULL);
    worksheet_set_row(ws, 0, 48, NULL);
    worksheet_merge_range(ws, 0, 0, 0, 3, "공정이동표(공정명 :)", title);
    const char *caps[] = {"품  명", "차  종", "수  량", "작업자", "일  자", "바코드", "LOT NO"};
    for (int i = 0; i < 7; ++i) {
        worksheet_set_row(ws, i + 1, 40, NULL);
        worksheet_write_string(ws, i + 1, 0, caps[i], cap);
        worksheet_merge_range(ws, i + 1, 1, i + 1, 3, "", val);
    }
    worksheet_write_string(ws, 9, 0, "※ 공정 이동 시 본 표를 제품 상자에 부착하여 주십시오.", note);
    worksheet_set_paper(ws, 9);
    worksheet_set_portrait(ws);
    worksheet_set_margins(ws, 0.6, 0.6, 0.8, 0.8);
    worksheet_center_horizontally(ws);
    worksheet_print_area(ws, 0, 0, 9, 3);
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}

// Every statement shape the client sends, built as the screens build them (one line after each
// line feed), run on the plant schema with a few rows.

#include "tst_tsql_support.h"

#include <QFile>

using namespace tsql_test;

namespace {

// Joins the lines of a statement, each after a line feed.
QString lines(std::initializer_list<const char *> parts)
{
    // Every part, the first included, gets a line feed before it, so the statement starts with one
    // and an empty last part leaves a trailing line feed, as the screens send them.
    QString s;
    for (const char *p : parts)
        s += QLatin1Char('\n') + QString::fromUtf8(p);
    return s;
}

// Plant schema with a few rows per table and a fixed clock; its helpers run statements as the
// screens do, and startOrder builds the order start that most tests share.
struct Shapes : EmbeddedPlant
{
    void SetUp() override
    {
        // Fixed before anything runs, so getdate() in every statement gives 2024-03-05
        // 14:07:09.124 and the expected dates, times and minute counts stay constant.
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 124)));
        plant.create(name(), true);
        plant.exec(name(), QStringLiteral(
            "INSERT INTO B_CAR VALUES ('C1', '소나타');"
            "INSERT INTO B_PRODUCT_TYPE VALUES ('T1');"
            "INSERT INTO B_ABC VALUES ('A');"
            "INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, EONO, PRODUCT_NAME, standard, car_code, type,"
            " product_type_code, unit_code, abc, palette_ea, culha_pumbun) VALUES"
            " ('P1', 'PB-100', 'A', '브래킷', 'STD', 'C1', '완제품', 'T1', 'EA', 'A', 10, 'CUST-1'),"
            " ('M1', 'MB-200', 'B', '레진', NULL, 'C1', '원자재', 'T1', 'KG', 'A', 0, NULL);"
            "INSERT INTO B_PROCESS VALUES ('PR1', '사출');"
            "INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, ip_address, process_code)"
            " VALUES ('E1', '사출기1', '10.0.0.5', '10.0.0.5', 'PR1');"
            "INSERT INTO B_EQUIPMENT_TIME VALUES ('E1', 'PR1', 'P1');"
            "INSERT INTO B_EMPLOYEE (employee_no, employee_name, pwd, emp_power) VALUES ('1001', '홍길동', '1234', 'A');"
            "INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code, product_code,"
            " order_qty, Qty, Bad_Qty, end_yn, employee_Su, employee_No, Juya_Gubun) VALUES"
            " ('20240305001', '20240305001001', 'PR1', '2024-03-05', 'E1', 'P1', 100, 0, 0, '1', 2, '1001', '1');"
            "INSERT INTO B_METALLIC VALUES ('MD1', 'P1', 'MT1');"
            "INSERT INTO B_METALLIC_TYPE VALUES ('MT1', 5000);"
            "INSERT INTO B_METALLIC_REPAIR VALUES ('MD1', 'P1', '2024-03-01');"
            "INSERT INTO B_METALLIC_COUNT (Op_Seq_sub, mold_no, Product_Code, Qty, jakup_Date) VALUES"
            " ('x', 'MD1', 'P1', 40, '2024-02-28'), ('y', 'MD1', 'P1', 60, '2024-03-02');"
            "INSERT INTO B_BOM VALUES ('B1', NULL, 'P1', 1), ('B2', 'B1', 'M1', 2.5);"
            "INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_SU, lot_no, JEGO_SU, REG_DATE) VALUES"
            " ('M1', 100, 0, 'L-01', 100, '2024-03-01'), ('M1', 50, 0, 'L-02', 150, '2024-03-02'),"
            " ('M1', 0, 30, 'L-01', 120, '2024-03-03'), ('M1', 5, 0, '선진행재고-1', 125, '2024-03-04'),"
            " ('M1', 7, 0, 'L-09', 132, '2024-03-09');"
            "INSERT INTO M_MATERIAL_IPHA VALUES ('M1', 'L-01', 1), ('M1', 'L-02', 1);"
            "INSERT INTO REAL_TIME VALUES ('E1', 'FALSE', NULL);"
            "INSERT INTO Q_CHOJUNGJONGTEST_STD VALUES ('QS1', 'P1', '1', 'p1.jpg');"
            "INSERT INTO B_PROCESSBAD VALUES ('D1', '버블'), ('D2', '미성형');"
            "INSERT INTO B_PROCESSBAD1 VALUES ('D1', 'PR1'), ('D2', 'PR1');"
            "INSERT INTO S_BARCODE VALUES ('202403059999', '2024-03-05');"
            "INSERT INTO S_PRODUCTIONPLAN_TOTAL (product_code, productionplan_month, day_5) VALUES ('P1', '2024-03', 30);"
            "INSERT INTO PANLE_S_LOT_HISTORY VALUES ('M1', 'P1', 'L-01');"));
        // The connection the helpers use is opened last, after the schema and rows exist.
        conn.Open(plant.connectionText(name()));
    }

    // Rendered reply as in the other files: columns with '|', rows with ';', the empty string when
    // no row comes back.
    QString rows(const QString &sql) { return render(conn, sql); }

    // Rows touched by the statement; on an error it records a non-fatal failure with the message
    // and the SQLite translation and returns -1, a count no case expects, so the caller's
    // comparison fails as well.
    qint64 affected(const QString &sql)
    {
        try {
            return conn.Execute(sql).totalAffected();
        } catch (const db::Error &e) {
            ADD_FAILURE() << e.description().toStdString() << "\n  as SQLite: " << translated(sql.toUtf8().constData());
            return -1;
        }
    }

    // Starts the work order as the start button does: number, insert, status.
    void startOrder()
    {
        // Must be the day's first record: the numbering gives 20240305001 only while no
        // P_SANGSAN_MASTER row has an OP_SEQ of 2024-03-05, so startOrder can run again only after
        // that record is deleted, as CancelAndForcedEnd does.
        ASSERT_EQ(rows(numbering()).toStdString(), "20240305001");
        // Every value goes in as a quoted text, numbers and times included, and the number columns
        // must read them as numbers, which later shows as JisiQty + 1 = 101 and Min = 0; Edate and
        // Etime get '' rather than NULL.
        ASSERT_EQ(affected(lines({"Insert Into  P_SANGSAN_MASTER", "(", "    Prod_no,", "    Seq,", "    Op_Seq,",
                                  "    Op_Seq_sub,", "    Process_Code,", "    Equipment_Code,", "    Product_Code,",
                                  "    JisiQty,", "    Qty,", "    Bad_Qty,", "    Sdate,", "    Edate,", "    Stime,",
                                  "    Etime,", "    Min,", "    JISI_DATE,", "    jakup_Date,", "    employee_Su,",
                                  "    employee_No,", "    Last_date,", "    Last_time,", "    User_id )", " Values ",
                                  "    ('20240305001',", "    '20240305001001',", "    '20240305001',",
                                  "    '20240305001001',", "    'PR1',", "    'E1',", "    'P1',", "    '100',", "    '0',",
                                  "    '0',", "    '2024-03-05',", "    '',", "    '14:07',", "    '',", "    '0',",
                                  "    '2024-03-05',", "    '2024-03-05',", "    '2',", "    '1001',", "    '2024-03-05',",
                                  "    '140709',", "    '')"})),
                  1);
        // end_yn '2' marks the order as running; the record and equipment queries select on it.
        ASSERT_EQ(affected(lines({"UPDATE B_JAKUPJISI_MASTER ", "SET", "    end_yn = '2'", "Where Prod_no = '20240305001'",
                                  "And Seq = '20240305001001'"})),
                  1);
    }

    // Next OP_SEQ for 2024-03-05: with none yet, '20240305'+'001'; otherwise the first 8
    // characters of the maximum plus its last three digits plus one, padded to three. From
    // 20240305001, RIGHT('000' + '2', 3) is '002', giving 20240305002. The + 1 works because the
    // text '001' reads as the number 1.
    static QString numbering()
    {
        return lines({"SELECT ",
                      "    CASE WHEN MAX(OP_SEQ) IS NULL THEN '20240305'+'001' ELSE  LEFT(max(OP_SEQ),8) + "
                      "RIGHT('000' + CAST(RIGHT(MAX(OP_SEQ),3) + 1 AS VARCHAR(12)),3) END",
                      "From", "    P_SANGSAN_MASTER", "WHERE", "    OP_SEQ like '20240305%'"});
    }

    // Creates ##TEMP_REAL_LOT from the script db/temp_real_lot.sql and fills one row for this
    // test's record (L-02, 12) and one for another record, which must stay out of the BOM query.
    void createTempLot()
    {
        QFile f(QDir(testing_support::sourceDir()).filePath(QStringLiteral("db/temp_real_lot.sql")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Script and inserts go in one exec; the insert names the table tempdb."##TEMP_REAL_LOT",
        // while the screens reach it through OBJECT_ID('TEMPDB..##TEMP_REAL_LOT') and
        // ##TEMP_REAL_LOT.
        plant.exec(name(), QString::fromUtf8(f.readAll())
                               + QStringLiteral("INSERT INTO tempdb.\"##TEMP_REAL_LOT\" VALUES"
                                                " ('20240305001001', 'M1', 'L-02', 12), ('20240305009001', 'M1', 'L-01', 1);"));
    }
};

} // namespace

TEST_F(Shapes, StartUpAndLogin)
{
    // Style 120 into char(10) keeps the date part and style 114 into char(8) the hh:mi:ss part of
    // the fixed clock.
    EXPECT_EQ(rows(lines({"select convert(char(10),getdate(),120) As SDATE,", "convert(char(8),getdate(),114) as STIME"}))
                  .toStdString(),
              "2024-03-05|14:07:09");
    // The login text breaks lines with CR LF and ends with one; idx comes back 1 for the one
    // seeded employee.
    EXPECT_EQ(rows(QStringLiteral("SELECT EMP.idx, emp.emp_power,emp.employee_name \r\nFROM B_EMPLOYEE EMP\r\n"
                                  "WHERE employee_no = '1001'\r\nAND pwd = '1234'\r\n"))
                  .toStdString(),
              "1|A|홍길동");
}

TEST_F(Shapes, WorkOrderList)
{
    // Shared tail: a DISTINCT derived table over B_EQUIPMENT_TIME joined to equipment and process
    // and filtered on the terminal's address; each query puts its own select list before it and
    // may add text after it.
    const char *const derivedTail[] = {"FROM(", "SELECT distinct", "    equipment_code as equipment_code,",
                                       "    process_code As process_code", "From B_EQUIPMENT_TIME", ") B_ET",
                                       "JOIN B_EQUIPMENT B_E ON B_E.equipment_code = B_ET.equipment_code",
                                       "JOIN B_PROCESS B_PRO ON B_PRO.process_code = B_ET.process_code",
                                       "WHERE B_E.ipaddress = '10.0.0.5'"};
    QString bank = lines({"SELECT", "    B_ET.process_code as process_code,", "    B_PRO.process_name as process_name"});
    for (const char *l : derivedTail)
        bank += QLatin1Char('\n') + QString::fromUtf8(l);
    // The bank query groups on the derived table's column and a joined one.
    EXPECT_EQ(rows(bank + QStringLiteral("\nGROUP BY B_ET.process_code, B_PRO.process_name")).toStdString(), "PR1|사출");

    QString equipment = lines({"SELECT", "    B_ET.equipment_code as 설비코드,", "    B_E.equipment_name as 설비명"});
    for (const char *l : derivedTail)
        equipment += QLatin1Char('\n') + QString::fromUtf8(l);
    // The added line starts with "and", so it extends the tail's WHERE.
    EXPECT_EQ(rows(equipment + QStringLiteral("\nand B_PRO.process_code = 'PR1'")).toStdString(), "E1|사출기1");

    // With no production record yet, P_SM is empty, so the worker count falls back to the order's
    // 2 and the name comes from B_EM (1001); juya_gubun '1' shows 주간 and end_yn '1' shows 미완료.
    // order_qty <> '0' compares the number 100 with a text.
    const QString list = lines({
        "select", "        B_JAK.PROD_NO as [작업지시번호],", "        B_JAK.SEQ as [지시번호],",
        "        case when B_JAK.juya_gubun is not null and B_JAK.juya_gubun='1' then '주간' ",
        "             when B_JAK.juya_gubun is not null and B_JAK.juya_gubun='0' then '야간' ",
        "             when B_JAK.juya_gubun is  null then '주간' end  as [구분],",
        "        B_PR.process_code As [공정코드],", "        B_PR.process_name As [공정명],",
        "        B_JAK.PRODUCT_CODE as [제품코드],", "        B_E.equipment_name As [설비명],",
        "        B_C.car_code As [차종코드],", "        B_C.car_name As [차종명],", "        B_PM.PUMBUN as [품번],",
        "        B_PM.EONO as [Rev.No],", "        B_PM.PRODUCT_NAME as [품명],", "        B_PM.standard as [규격],",
        "        B_JAK.ORDER_QTY as [지시수량],", "        B_JAK.QTY  + B_JAK.bad_QTY as [생산수량],",
        "        CASE WHEN P_SM.employee_su IS NOT NULL THEN P_SM.employee_su",
        "        ELSE B_JAK.employee_su END as [작업인원],",
        "        ISNULL(B_EM.employee_name,B_EM2.employee_Name ) as [작업자],",
        "        B_JAK.EMPLOYEE_No AS [작업그룹코드], ", "        case when B_JAK.END_YN = '3' then '완료' ",
        "             when B_JAK.END_YN = '2' then '진행중'", "             when B_JAK.END_YN = '1' then '미완료' end  as [완료여부],",
        "        B_JAK.JISI_DATE as [지시일자],", "        B_JAK.equipment_code as [설비코드],",
        "        ISNULL(B_ME.mold_no,'') AS [금형번호]", "from B_JAKUPJISI_MASTER B_JAK",
        "JOIN B_PRODUCT_MASTER B_PM On B_JAK.product_code = B_PM.product_code",
        "Join B_CAR B_C On B_PM.car_code = B_C.car_code", "LEFT JOIN (", "    SELECT", "        Seq as seq,",
        "        MAX(employee_no) as employee_no,", "        MAX(employee_su) As employee_su", "    From P_SangSan_Master",
        "    GROUP BY seq", "    ) P_SM on P_SM.seq = B_JAK.seq",
        "left Join B_EMPLOYEE B_EM On B_EM.EMPLOYEE_NO = B_JAK.EMPLOYEE_NO",
        "left Join B_EMPLOYEE B_EM2 On B_EM2.EMPLOYEE_NO = P_SM.EMPLOYEE_NO",
        "left Join B_PALETTE B_PAL On B_JAK.palette_code = B_PAL.palette_code",
        "left Join B_PROCESS B_PR On B_JAK.process_code = B_PR.process_code",
        "Join B_EQUIPMENT B_E On B_E.equipment_code = B_JAK.equipment_code",
        "LEFT JOIN B_METALLIC B_ME ON B_ME.product_code = B_JAK.product_code",
        "WHERE ((B_JAK.jisi_date <> '2024-03-05' AND B_JAK.end_yn = '2') OR B_JAK.jisi_date = '2024-03-05' or "
        "B_JAK.jisi_date = '2024-03-04')",
        "and  B_E.ipaddress = '10.0.0.5'", "and b_jak.order_qty <> '0'", "", " ORDER BY [작업지시번호],[지시번호]"});
    // The produced quantity is QTY + bad_QTY = 0 + 0, and the mould comes from the LEFT JOIN on
    // B_METALLIC.
    EXPECT_EQ(rows(list).toStdString(),
              "20240305001|20240305001001|주간|PR1|사출|P1|사출기1|C1|소나타|PB-100|A|브래킷|STD|100|0|2|홍길동|1001|"
              "미완료|2024-03-05|E1|MD1");

    // 'pr1' must match 'PR1', so code comparisons here ignore case.
    EXPECT_EQ(rows(lines({"SELECT DISTINCT ISNULL(B_EQ.equipment_code,'') AS [설비코드], B_EQ.equipment_name AS [설비명]",
                          "FROM B_PROCESS B_PR", "JOIN b_jakupjisi_master b_ET ON B_PR.process_code = b_ET.process_code",
                          "JOIN B_EQUIPMENT B_EQ ON b_ET.equipment_code = B_EQ.equipment_code", "WHERE 1=1",
                          "AND B_EQ.ipaddress = '10.0.0.5'", "AND b_ET.process_code = 'pr1'",
                          "and B_EQ.equipment_code = 'E1'", "and jisi_date = '2024-03-05'"}))
                  .toStdString(),
              "E1|사출기1");
    // ip_address is a second address column of B_EQUIPMENT, seeded with the same value.
    EXPECT_EQ(rows(lines({"Select equipment_code, equipment_name", "From B_EQUIPMENT", "Where ip_address = '10.0.0.5'",
                          "Order by equipment_code"}))
                  .toStdString(),
              "E1|사출기1");
    // No record exists before the start, so the reply is empty.
    EXPECT_EQ(rows(lines({"select op_seq_Sub from p_sangsan_master", "where seq = '20240305001001'"})).toStdString(), "");
    // Deletes the seeded order, one row; nothing later in this test reads it.
    EXPECT_EQ(affected(lines({" DELETE  FROM B_JAKUPJISI_MASTER", "  WHERE PROD_NO = '20240305001'",
                              "    AND     SEQ = '20240305001001'"})),
              1);
}

TEST_F(Shapes, StartNumbersTheRecordAndRunningWorkLoadsIt)
{
    // Before the start no order of E1 is running, so nothing comes back.
    EXPECT_EQ(rows(lines({"Select end_yn", "From B_JAKUPJISI_MASTER", "Where equipment_code = 'E1'", "AND end_yn = '2'"}))
                  .toStdString(),
              "");
    startOrder();
    // After one record for the day the next number is 002.
    EXPECT_EQ(rows(numbering()).toStdString(), "20240305002");
    // JisiQty and Min were given as the texts '100' and '0' and now read as numbers.
    EXPECT_EQ(rows(QStringLiteral("SELECT JisiQty + 1, Min FROM P_SANGSAN_MASTER")).toStdString(), "101|0");

    // AND binds before OR, so the second alternative is jisi_date = today AND end_yn = '2', which
    // the started order meets.
    EXPECT_EQ(rows(lines({"select distinct B_JAK.equipment_code as equipment_code, B_eq.equipment_name as equipment_name",
                          "from B_JAKUPJISI_MASTER B_JAK",
                          "JOiN B_EQUIPMENT B_eq ON b_eq.equipment_code = B_JAK.equipment_code ",
                          "where b_eq.ipaddress = '10.0.0.5'",
                          " and ((B_JAK.jisi_date <> '2024-03-05' AND B_JAK.end_yn = '2') OR B_JAK.jisi_date = '2024-03-05' "
                          "AND B_JAK.end_yn = '2')",
                          "Order by b_eq.equipment_name"}))
                  .toStdString(),
              "E1|사출기1");

    // TOP 1 with ORDER BY idx desc takes the newest record of the running order. Worked: 지시수량 is
    // ORDER_QTY - Qty = 100, which is >= 0, so it gives 100 - 0 - 0 = 100. The -- comment ends at
    // its line feed, so the AND on the next line still applies.
    const QString record = lines({
        "SELECT", "Top 1", "B_JAK.seq  AS [작업지시번호],", "B_JAK.jisi_date  AS [지시일자],",
        "P_SAN.op_seq_sub  AS [생산실적번호],", "case when B_JAK.juya_gubun is not null and B_JAK.juya_gubun='1' then '주간'",
        "when B_JAK.juya_gubun is not null and B_JAK.juya_gubun='0' then '야간'",
        "when B_JAK.juya_gubun is  null then '주간' end  as [주야구분],", "B_PR.process_code As [공정코드],",
        "B_PR.process_name As [공정명],", "P_SAN.equipment_code AS [설비코드],", "B_JAK.PRODUCT_CODE as [제품코드],",
        "B_C.car_code As [차종코드],", "B_C.car_name As [차종명],", "B_PM.PUMBUN as [품번],", "B_PM.EONO as [Rev.No],",
        "B_PM.PRODUCT_NAME as [품명],", "B_PM.standard as [규격],",
        "CASE WHEN B_JAK.ORDER_QTY - B_JAK.Qty >= 0 then B_JAK.ORDER_QTY - B_JAK.Qty - B_JAK.bad_Qty else '0' end  as [지시수량],",
        "ISNULL(P_SAN.QTY,0) as [양품수량],", "ISNULL(P_SAN.bad_qty,0) as [불량수량],", "P_SAN.EMPLOYEE_Su as [작업인원],",
        "ISNULL(B_EM.employee_name,'') as [작업자],", "P_SAN.EMPLOYEE_No AS [작업자사번],", "P_SAN.sdate AS [시작일자],",
        "P_SAN.stime AS [시작시간],", "P_SAN.Edate AS [종료일자],", "P_SAN.Etime AS [종료시간],",
        "ISNULL(B_EMP1.employee_Name,'') as [작업자1],", "'' as [작업자2],", "'' as [작업자3],", "B_PM.type as [제품구분],",
        "B_PM.product_type_code as [제품유형코드],", "P_SAN.employee_no as [작업자사번]", "FROM B_JAKUPJISI_MASTER B_JAK",
        "JOIN P_SangSan_Master P_SAN ON B_JAK.seq = P_SAN.Seq",
        "LEFT JOIN B_PRODUCT_MASTER B_PM On B_JAK.product_code = B_PM.product_code",
        "Join B_CAR B_C On B_PM.car_code = B_C.car_code", "left Join B_EMPLOYEE B_EM On B_EM.EMPLOYEE_NO = P_SAN.EMPLOYEE_NO",
        "left Join B_PROCESS B_PR On B_JAK.process_code = B_PR.process_code",
        "left join b_equipment b_eq on b_eq.equipment_code = b_jak.equipment_code",
        "LEFT JOIN B_EMPLOYEE B_EMP1 on B_EMP1.employee_no = P_SAN.employee_no",
        "WHERE 1=1 -- AND B_JAK.jisi_date = '2024-03-06'", "AND B_JAK.END_YN = '2'", "AND P_SAN.equipment_code = 'E1'",
        "AND P_SAN.op_seq_sub = '20240305001001'", "Order by P_SAN.idx desc"});
    // Edate and Etime were stored as '', so they render as empty columns, as do the literal 작업자2
    // and 작업자3.
    EXPECT_EQ(rows(record).toStdString(),
              "20240305001001|2024-03-05|20240305001001|주간|PR1|사출|E1|P1|C1|소나타|PB-100|A|브래킷|STD|100|0|0|2|홍길동|"
              "1001|2024-03-05|14:07|||홍길동|||완제품|T1|1001");

    // mould check since the last repair
    EXPECT_EQ(rows(lines({"SELECT", "B_M.mold_no as [금형번호],", "B_MT.Test_Su as [점검타수],",
                          "ISNULL(B_MR.repair_date,'') as [수리날짜]", "FROM B_METALLIC B_M",
                          "JOIN B_METALLIC_TYPE B_MT on B_MT.Metallic_Type_Code = B_M.Metallic_Type_Code", "JOIN(",
                          "    SELECT", "    mold_no as mold_no,", "    MAX(repair_date) As repair_date",
                          "    From B_METALLIC_REPAIR", "    WHERE mold_no = 'MD1'", "    AND product_code = 'P1'",
                          "    GROUP BY mold_no", ")B_MR on B_M.mold_no = B_MR.mold_no"}))
                  .toStdString(),
              "MD1|5000|2024-03-01");
    // Shots since the last repair on 2024-03-01: the row of 2024-02-28 (40) is left out and the
    // one of 2024-03-02 (60) is summed; the query before it takes that repair date from a grouped
    // derived table.
    EXPECT_EQ(rows(lines({"SELECT", "mold_no as [금형번호],", "SUM(ISNULL(Qty,0)) as [누적타수]", "FROM B_METALLIC_COUNT",
                          "WHERE mold_no = 'MD1'", "AND product_code = 'P1'", "AND jakup_date > '2024-03-01' ",
                          "GROUP BY mold_no"}))
                  .toStdString(),
              "MD1|60");
    EXPECT_EQ(rows(lines({"SELECT B_PR.process_name", "FROM B_EQUIPMENT_time B_EQ",
                          "JOIN B_PROCESS B_PR ON B_PR.process_code = B_EQ.process_code", "WHERE B_EQ.equipment_code = 'E1'"}))
                  .toStdString(),
              "사출");
    // The one record has qty and bad_qty 0; ISNULL wraps both the row values and the sums, so an
    // empty set would also give 0.
    EXPECT_EQ(rows(lines({"SELECT ISNULL(sum(isnull(qty,0)),0) as qty, ISNULL(sum(isnull(bad_qty,0)),0) as bad_qty",
                          "FROM P_sangsan_master P_SM", "WHERE seq = '20240305001001'"}))
                  .toStdString(),
              "0|0");
    // employee_su gets the number 3 in a column the insert filled with the text '2'.
    EXPECT_EQ(affected(lines({"UPDATE P_SangSan_Master", "SET employee_su = 3", "WHERE op_seq_sub = '20240305001001'"})), 1);
    EXPECT_EQ(affected(lines({"UPDATE P_SangSan_Master", "SET employee_no = '1001'", "WHERE op_seq_sub = '20240305001001'"})), 1);
}

// The BOM query picks its branch by whether ##TEMP_REAL_LOT exists; it runs before the table
// exists, after it is created, and after this record's row is deleted.
TEST_F(Shapes, BillOfMaterialsWithAndWithoutTheGlobalTemporaryTable)
{
    startOrder();
    // Both branches list the components of P1 one level down in B_BOM, which gives M1 with usage
    // 2.5; only the lot columns differ.
    auto bottom = [] {
        return lines({"IF OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U') IS NULL", "BEGIN",
                      "SELECT distinct B_PM.product_code, B_C.car_name, B_PM.type, B_PM.pumbun, B_PM.eono, B_PM.product_name,",
                      "B_BOM2.usage, '0' as [LOT NO], '0' as [LOT 재고], '0' as [투입수량], B_PM.unit_code as [단위]",
                      "FROM B_BOM B_BOM", "JOIN B_BOM B_BOM2 ON B_BOM.bom_code = B_BOM2.high_bom_code",
                      "JOIN B_PRODUCT_MASTER B_PM On B_BOM2.product_code = B_PM.product_code",
                      "JOIN B_CAR B_C On B_PM.car_code = B_C.car_code", "WHERE B_BOM.product_code = 'P1'", "END", "ELSE",
                      "BEGIN",
                      "SELECT distinct B_PM.product_code, B_C.car_name, B_PM.type, B_PM.pumbun, B_PM.eono, B_PM.product_name,",
                      "B_BOM2.usage, TRT.lot_no as [LOT NO], ISNULL(TRT.lot_su,'0') as [LOT 재고], '' as [투입수량], "
                      "B_PM.unit_code as [단위]",
                      "FROM B_BOM B_BOM", "JOIN B_BOM B_BOM2 ON B_BOM.bom_code = B_BOM2.high_bom_code",
                      "JOIN B_PRODUCT_MASTER B_PM On B_BOM2.product_code = B_PM.product_code",
                      "JOIN B_CAR B_C On B_PM.car_code = B_C.car_code",
                      "LEFT JOIN ##TEMP_REAL_LOT TRT On B_PM.product_code = TRT.product_code AND TRT.op_seq_sub = '20240305001001'",
                      "WHERE B_BOM.product_code = 'P1'", "END"});
    };
    // No table yet: the IF branch answers with the literal '0' lot columns.
    EXPECT_EQ(rows(bottom()).toStdString(), "M1|소나타|원자재|MB-200|B|레진|2.5|0|0|0|KG");
    // Deletes only this record's rows, and only when the table exists.
    const QString removeTemp = lines({"IF OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U') IS NOT NULL", "DELETE ##TEMP_REAL_LOT",
                                      "WHERE op_seq_sub = '20240305001001'"});
    EXPECT_EQ(affected(removeTemp), 0);   // no table: nothing runs

    createTempLot();   // another program of the terminal creates it
    // ELSE branch: the LEFT JOIN finds this record's row, lot L-02 with 12, and 투입수량 is the empty
    // literal.
    EXPECT_EQ(rows(bottom()).toStdString(), "M1|소나타|원자재|MB-200|B|레진|2.5|L-02|12||KG");
    // Only the row of 20240305001001 goes; the other record's row stays, as the COUNT of 1 shows.
    EXPECT_EQ(affected(removeTemp), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ##TEMP_REAL_LOT")).toStdString(), "1");
    // No row left for the record: the LEFT JOIN gives a NULL lot and ISNULL turns the stock into
    // '0'.
    EXPECT_EQ(rows(bottom()).toStdString(), "M1|소나타|원자재|MB-200|B|레진|2.5|NULL|0||KG");
}

// Balances of M1 up to 2024-03-05: L-01 100 - 30 = 70, L-02 50 and 선진행재고-1 5; L-09 is dated
// 2024-03-09 and drops out.
TEST_F(Shapes, LotAssignmentAndChoice)
{
    // first lot with stock up to the day, advance-stock lots first
    const QString firstLot = lines({
        "SELECT TOP 1 AA.lot_no, AA.[재고] FROM (", "SELECT ISNULL(S_PS.lot_no,0) as lot_no,",
        "IsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) as [재고],",
        "CASE WHEN S_PS.lot_no LIKE '%선진행재고%' THEN '1' ELSE '2' END as gubun", "FROM S_PRODUCT_STORE S_PS",
        "WHERE S_PS.product_code = 'M1'", "AND S_PS.reg_date <= '2024-03-05'", "GROUP BY S_PS.lot_no",
        "Having IsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) > 0", ") AA", "ORDER BY AA.gubun,AA.lot_no"});
    // The advance-stock lot gets gubun '1', which sorts before '2', so it comes first whatever its
    // lot number.
    EXPECT_EQ(rows(firstLot).toStdString(), "선진행재고-1|5");

    // LEFT(lot_no, 2) and ISNUMERIC of the third character order the lots; e.g. 'L-01' gives 'L-'
    // and ISNUMERIC('0') = 1.
    const QString lotList = lines({
        "SELECT A.lot_no as [LOT NO], Isnull(a.ipgo_su,0) - Isnull(a.culgo_su,0) as [재고], B_MA.product_code as [제품코드],",
        "LEFT(A.lot_no,2) as [LOT구분1], ISNUMERIC(SUBSTRING(A.lot_no, 3, 1)) as [LOT구분2]", "FROM B_PRODUCT_MASTER B_MA",
        "JOIN B_CAR B_C ON B_C.car_code = B_MA.car_code", "LEFT JOIN (", "SELECT S_PS.product_code,",
        "cast(Sum(IsNull(S_PS.ipgo_su, 0)) as Numeric(10,2)) as ipgo_su,",
        "cast(Sum(IsNull(S_PS.culgo_su, 0)) as Numeric(10,2)) as culgo_su, S_PS.lot_no", "FROM S_PRODUCT_STORE S_PS",
        "WHERE S_PS.reg_date <= '2024-03-05'", "GROUP BY S_PS.product_code, S_PS.lot_no",
        ") A ON A.product_code = B_MA.product_code", "LEFT JOIN M_MATERIAL_IPHA m_mi ON m_mi.product_code = B_MA.product_code "
        "AND m_mi.lot_no = a.lot_no",
        "WHERE use_yn = 1 AND B_MA.product_code = 'M1' AND A.lot_no IS NOT NULL",
        "AND Isnull(a.ipgo_su,0) - Isnull(a.culgo_su,0) > 0", "Order By [LOT구분1],[LOT구분2]"});
    // Only L-01 and L-02 come back; their sums cast to Numeric(10,2) render as 70 and 50.
    EXPECT_EQ(rows(lotList).toStdString(), "L-01|70|M1|L-|1;L-02|50|M1|L-|1");

    // L-02's rows start on 2024-03-02 with idx 2, the second ledger row seeded.
    EXPECT_EQ(rows(lines({"SELECT  MIN(reg_date) as [LOT생성날짜],", "        MIN(IDX) As IDX", "From S_PRODUCT_STORE",
                          "where product_code = 'M1' and lot_no = 'L-02'"}))
                  .toStdString(),
              "2024-03-02|2");
    // an older lot with stock must go first: idx 1 < '2' compares as numbers
    EXPECT_EQ(rows(lines({"SELECT  TOP 1 lot_no As lot_no", "From S_PRODUCT_STORE S_PS",
                          "Where reg_date <= '2024-03-05' and product_code = 'M1'", "Group By S_PS.product_code, lot_no",
                          "HAVING (lot_no IS NULL AND cast(Sum(IsNull(ipgo_su,0)) as Numeric(10,2)) - cast(Sum(IsNull(culgo_su,0)) "
                          "as Numeric(10,2)) = 0)",
                          " OR (cast(Sum(IsNull(ipgo_su,0)) as Numeric(10,2)) - cast(Sum(IsNull(culgo_su,0)) as Numeric(10,2)) > 0",
                          " AND MIN(reg_date) <= '2024-03-02' and MIN(idx) < '2')", "ORDER BY MIN(reg_date), MIN(idx)"}))
                  .toStdString(),
              "L-01");
    // For L-01 the grouped sums are 100 in and 30 out; the nonzero balance meets the OR's second
    // branch.
    EXPECT_EQ(rows(lines({"SELECT Isnull(a.ipgo_su,0) as [입고수량], B_PM.product_code as [자재코드], a.lot_no,",
                          " Isnull(a.culgo_su,0) as [출고수량]", "FROM B_PRODUCT_MASTER B_PM",
                          "Join B_CAR B_C On B_C.car_code = B_PM.car_code", "Join B_ABC B_ABC On B_ABC.abc = B_PM.abc",
                          "LEFT JOIN (SELECT product_code, lot_no, Sum(IsNull(ipgo_su, 0)) as ipgo_su, Sum(IsNull(culgo_su, 0)) "
                          "as culgo_su",
                          "FROM S_PRODUCT_STORE WHERE reg_date <= '2024-03-05' GROUP BY product_code, lot_no) a",
                          "ON a.product_code = B_PM.product_code",
                          "WHERE B_PM.product_code = 'M1' AND a.lot_no = 'L-01'",
                          "  and ((Isnull(a.ipgo_su,0) - Isnull(a.culgo_su,0)  = 0 and  a.lot_no is  null ) or  "
                          "Isnull(a.ipgo_su,0) - Isnull(a.culgo_su,0)  <> 0 )",
                          "order by a.lot_no"}))
                  .toStdString(),
              "100|M1|L-01|30");
    // Deletes the one seeded history row for M1 into P1 on lot L-01.
    EXPECT_EQ(affected(lines({"delete PANLE_S_LOT_HISTORY", "where H_product_code = 'M1'", "and S_product_code ='P1'",
                              "and lot_no = 'L-01'"})),
              1);
}

// The record's downtime row starts 2024-03-05 13:30; closing it with the clock at 14:07:09 gives
// DATEDIFF(minute) = 37, the minute boundaries from 13:30 to 14:07.
TEST_F(Shapes, DowntimeOpensAndClosesWithServerMinutes)
{
    startOrder();
    // Sdate and Stime are separate texts, later joined with a blank for DATEDIFF.
    EXPECT_EQ(affected(lines({"  INSERT INTO P_BIGADONG", "  (", "    Prod_No,", "    Seq,", "    Op_seq,", "    Op_seq_sub,",
                              "    EquipMent_Code,", "    Bigadong_Code,", "    Biga_Date,", "    Sdate,", "    Stime,",
                              "    Employee_su,", "    Bigo,", "    Last_Date,", "    Last_Time,", "    User_Id", "  )",
                              "Values", "(", "    '',", "    '',", "    '20240305001',", "    '20240305001001',",
                              "    'E1',", "    '',", "    '2024-03-05',", "    '2024-03-05',", "    '13:30',", "    '',",
                              "    '',", "    '2024-03-05',", "    '133000',", "    '')"})),
              1);
    // an entry of the downtime dialog, which has no start time, stays as it is
    plant.exec(name(), QStringLiteral("INSERT INTO P_BIGADONG (Op_seq_sub, EquipMent_Code, Bigadong_Code, Min)"
                                      " VALUES ('20240305001001', 'E1', 'BD1', 15)"));
    // REAL_TIME gets the flag and the current time from getdate().
    EXPECT_EQ(affected(lines({"UPDATE REAL_TIME", "SET bigadong = 'TRUE',", "    work_time = getdate()",
                              "WHERE equipment_code = 'E1'"})),
              1);
    // The clock's .124 seconds render as .123, as SQL Server's datetime keeps milliseconds in
    // steps of about 3.33.
    EXPECT_EQ(rows(QStringLiteral("SELECT bigadong, work_time FROM REAL_TIME")).toStdString(),
              "TRUE|2024-03-05 14:07:09.123");
    // UPDATE ... FROM on its own table; Etime IS NULL and Stime IS NOT NULL pick the open row of
    // the start and leave the dialog entry, which has no Stime.
    EXPECT_EQ(affected(lines({"UPDATE P_BIGADONG", "SET edate = '2024-03-05'", "    ,etime = '14:07'",
                              "    ,min = datediff(minute,SDATE + ' ' + Stime , getdate())", "From P_BIGADONG",
                              "WHERE equipment_code = 'E1'", "AND OP_SEQ_SUB = '20240305001001'", "AND Etime IS NULL",
                              "AND Stime IS NOT NULL"})),
              1);
    // In idx order: the closed row with an empty code and 37 minutes, then the dialog row still at
    // 15 with no Etime.
    EXPECT_EQ(rows(QStringLiteral("SELECT ISNULL(Bigadong_Code, ''), Min, ISNULL(Etime, '') FROM P_BIGADONG ORDER BY idx"))
                  .toStdString(),
              "|37|14:07;BD1|15|");
}

TEST_F(Shapes, DefectAndDowntimeDialogs)
{
    startOrder();
    // Every defect of the process is listed whether or not it was entered, through the LEFT JOIN
    // on P_BADQTY.
    const QString load = lines({"SELECT PBAD.idx AS [IDX], '20240305001001' AS [생산실적순번], 'PR1' AS [공정코드],",
                                " 'P1' AS [제품코드], BPRO.ProcessBad_code AS [공정불량코드], BPRO.PROCESSBAD_NAME AS [공정불량명],",
                                " ISNULL(Bad_Qty,0) AS [불량수량], isnull(PBAD.bigo,'') AS [비고]", "FROM B_PROCESSBAD BPRO",
                                "LEFT JOIN P_BADQTY PBAD ON PBAD.ProcessBad_code = BPRO.ProcessBad_code AND "
                                "PBAD.op_seq_sub = '20240305001001'",
                                "LEFT JOIN B_PROCESSBAD1 B_PR1 ON B_PR1.processbad_code = BPRO.ProcessBad_code",
                                "WHERE B_PR1.process_code = 'PR1'", "ORDER BY BPRO.processbad_name"});
    // Nothing entered yet: idx is NULL, ISNULL gives 0 and an empty remark, and 미성형 sorts before
    // 버블 by name.
    EXPECT_EQ(rows(load).toStdString(), "NULL|20240305001001|PR1|P1|D2|미성형|0|;NULL|20240305001001|PR1|P1|D1|버블|0|");
    // The remark 'it''s' stores it's.
    EXPECT_EQ(affected(lines({"INSERT INTO P_BADQTY (Prod_No, Seq, Op_seq, Op_seq_sub, ProcessBad_code, Bad_Qty, Process_Code,",
                              " EquipMent_Code, Bigo, Product_code, Employee_no, Last_Date, Last_Time, User_Id)",
                              "VALUES ('', '', '20240305001', '20240305001001', 'D1', 2, 'PR1', 'E1', 'it''s', 'P1', '', "
                              "'2024-03-05', '140709', '')"})),
              1);
    // 'd1' matches the stored 'D1', so one row changes.
    EXPECT_EQ(affected(lines({"    UPDATE  P_BADQTY", "    SET", "        BAD_QTY = 3,", "        BIGO = '',",
                              "        Employee_no = '',", "        User_id = '',", "        last_date = '2024-03-05',",
                              "        last_time = '140709'", "    WHERE op_seq_sub = '20240305001001'",
                              "    and processbad_code = 'd1'"})),
              1);
    // Only D1 was entered, so deleting D2 touches nothing.
    EXPECT_EQ(affected(lines({"    DELETE  P_BADQTY", "    WHERE op_seq_sub = '20240305001001'", "    and processbad_code = 'D2'"})),
              0);
    // The record's Bad_Qty is set through the P_SM alias.
    EXPECT_EQ(affected(lines({"UPDATE P_SM", "SET", "    Bad_Qty = 3", "FROM P_SANGSAN_MASTER P_SM", "WHERE",
                              "    P_SM.Op_seq_sub='20240305001001'"})),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Bad_Qty FROM P_SANGSAN_MASTER")).toStdString(), "3");
    // employee_su and Min arrive as the texts '2' and '15'.
    EXPECT_EQ(affected(lines({"INSERT INTO P_BIGADONG (Prod_No, Seq, Op_seq, Op_seq_sub, bigadong_code, employee_su, Min,",
                              " EquipMent_Code, Bigo, Biga_date, Last_Date, Last_Time, User_Id)",
                              "VALUES ('', '', '20240305001', '20240305001001', 'BD1', '2', '15', 'E1', '', '2024-03-05',",
                              " '2024-03-05', '140709', '')"})),
              1);
    EXPECT_EQ(affected(lines({"    UPDATE  P_BIGADONG", "    SET", "        min = 20,", "        BIGO = '',",
                              "        employee_su = '2',", "        biga_date = '2024-03-05',", "        User_id = '',",
                              "        last_date = '2024-03-05',", "        last_time = '140709'",
                              "    WHERE op_seq_sub = '20240305001001'", "    and bigadong_code = 'BD1'"})),
              1);
    // min was set to 20, so Min + 1 is 21.
    EXPECT_EQ(rows(QStringLiteral("SELECT Min + 1 FROM P_BIGADONG")).toStdString(), "21");
}

TEST_F(Shapes, EndPostsRecordLedgerAndShots)
{
    startOrder();
    // work order and record through their aliases
    EXPECT_EQ(affected(lines({"UPDATE P_SM", "SET", "Qty = 5,", "Bad_Qty = 1,", "end_yn = '3'",
                              "FROM B_JAKUPJISI_MASTER P_SM", "Where P_SM.Seq = '20240305001001'"})),
              1);
    // MIN='67' is a text that reads as 67, so Min * 2 is 134 below.
    EXPECT_EQ(affected(lines({"UPDATE P_SM", "SET", "Qty=5,", "Bad_Qty=1,", "EDATE='2024-03-05',", "ETIME='14:07',",
                              "SDATE='2024-03-05',", "STIME='13:00',", "MIN='67',", "EMPLOYEE_SU ='2',",
                              "employee_no ='1001',", "Last_date='2024-03-05',", "Last_time='140709',", "User_id=''",
                              "FROM P_SANGSAN_MASTER P_SM", "WHERE", "P_SM.Op_seq_sub='20240305001001'"})),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Qty, Bad_Qty, end_yn FROM B_JAKUPJISI_MASTER")).toStdString(), "5|1|3");
    EXPECT_EQ(rows(QStringLiteral("SELECT Min * 2, Etime FROM P_SANGSAN_MASTER")).toStdString(), "134|14:07");
    // Qty is the expression 5 + 1; the record's sum is 6.
    EXPECT_EQ(affected(lines({"Insert Into  B_METALLIC_COUNT", "(Op_Seq_sub, mold_no, Product_Code, Qty, jakup_Date, Last_date,",
                              " Last_time, User_id)", " Values ",
                              "('20240305001001', 'MD1', 'P1', 5 + 1, '2024-03-05', '2024-03-05', '140709', '')"})),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT SUM(Qty) FROM B_METALLIC_COUNT WHERE Op_Seq_sub = '20240305001001'")).toStdString(),
              "6");
    // The lot number 20240305/A reappears in the lot history below.
    EXPECT_EQ(affected(lines({"UPDATE P_SM", "SET", "lot_no ='20240305/A'", "FROM P_SANGSAN_MASTER P_SM", "WHERE",
                              "P_SM.Op_seq_sub='20240305001001'"})),
              1);

    // issue of 10 from M1 on 2024-03-05: later rows shift, the new row carries the balance of the day
    EXPECT_EQ(affected(lines({"Update S_PRODUCT_STORE", " Set Jego_Su = Jego_Su - 10",
                              " WHERE product_code = 'M1' And reg_date > '2024-03-05'"})),
              1);
    // A finds the product's latest ledger date up to 2024-03-05, B the highest idx on that date, C
    // that row; the RIGHT JOIN on B_PRODUCT_MASTER keeps a product with no such row, C then being
    // NULL so the balance falls back to its ISNULL default. last_date is style 121 cut to 10
    // characters, last_time style 108 without colons.
    auto posting = [](const char *product, const char *qty, const char *balance) {
        return lines({"INSERT INTO S_PRODUCT_STORE (CULGO_NO, CULGO_NO_SUB, PRODUCT_CODE, CULGO_SU, CULGO_TYPE, lot_no, JEGO_SU,",
                      " REG_DATE, last_date, last_time, user_id)"})
               + QStringLiteral(" SELECT '20240305001', '20240305001001', '%1', %2, '재공품소모', 'L-01', %3, '2024-03-05',"
                                " substring(convert(varchar, getdate(), 121),1,10), replace(convert(varchar, getdate(), 108),':',''), ''")
                     .arg(QString::fromUtf8(product), QString::fromUtf8(qty), QString::fromUtf8(balance))
               + lines({"From (  Select PRODUCT_CODE,", "Max(reg_date) As reg_date", "From S_PRODUCT_STORE",
                        "Where reg_date <='2024-03-05'", "Group by PRODUCT_CODE) A", "Join ( Select PRODUCT_CODE,reg_date,",
                        "Max(idx) As idx", "From S_PRODUCT_STORE", "Where reg_date <= '2024-03-05'",
                        "Group by PRODUCT_CODE,reg_date) B On A.PRODUCT_CODE = B.PRODUCT_CODE And A.reg_date = B.reg_date",
                        "Join S_PRODUCT_STORE C On B.idx = C.idx",
                        "RIGHT JOIN B_PRODUCT_MASTER AA  ON A.PRODUCT_CODE = AA.PRODUCT_CODE"})
               + QStringLiteral("\n WHERE AA.PRODUCT_CODE = '%1'").arg(QString::fromUtf8(product));
    };
    // M1's latest row up to the day is the 2024-03-04 one with balance 125, so the new row gets
    // 125 - 10 = 115.
    EXPECT_EQ(affected(posting("M1", "10", "isnull(C.jego_su-10, - 10)")), 1);
    EXPECT_EQ(affected(posting("P1", "5", "isnull(C.jego_su +5, 5)")), 1);     // no earlier row: from zero
    EXPECT_EQ(affected(posting("NOPE", "5", "isnull(C.jego_su +5, 5)")), 0);   // not a product: nothing
    // idx > 4 leaves the 2024-03-09 row, now 132 - 10 = 122 after the earlier UPDATE and with no
    // last_time, then the two new rows, whose last_time 140709 is 14:07:09 without colons.
    EXPECT_EQ(rows(QStringLiteral("SELECT PRODUCT_CODE, JEGO_SU, REG_DATE, last_time FROM S_PRODUCT_STORE WHERE idx > 4 ORDER BY idx"))
                  .toStdString(),
              "M1|122|2024-03-09|NULL;M1|115|2024-03-05|140709;P1|5|2024-03-05|140709");
    // Links the record's product P1 and lot 20240305/A to the consumed M1 lot L-01.
    EXPECT_EQ(affected(lines({"INSERT INTO S_LOT_HISTORY", "(ipgo_no_sub", ",ipgo_product_code", ",culgo_no_sub",
                              ",culgo_product_code", ",lot_no", ",culgo_lot_no", ",process_code", ",equipment_code", ",reg_date)",
                              "Values", "('20240305001001', 'P1', '', 'M1', '20240305/A', 'L-01', 'PR1', 'E1', '2024-03-05')"})),
              1);
}

TEST_F(Shapes, CancelAndForcedEnd)
{
    startOrder();
    // The record is deleted and the order set back to '1', so the second startOrder can number the
    // same record again.
    EXPECT_EQ(affected(lines({" DELETE  FROM P_SangSan_Master", "  WHERE OP_SEQ_SUB = '20240305001001'"})), 1);
    EXPECT_EQ(affected(lines({"Update B_JAKUPJISI_MASTER", "set end_yn = '1'", "WHERE seq = '20240305001001'"})), 1);
    startOrder();
    // Lower-case names and DELETE without FROM; the forced end then marks the order '3'.
    EXPECT_EQ(affected(lines({"delete p_sangsan_master", "where op_seq_sub = '20240305001001'"})), 1);
    EXPECT_EQ(affected(lines({"update b_jakupjisi_master", "set", "end_yn = '3'", "where seq = '20240305001001'"})), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT end_yn FROM B_JAKUPJISI_MASTER")).toStdString(), "3");
}

TEST_F(Shapes, RegistrationNumbersTheOrder)
{
    // With no order of the day MAX is NULL, so the whole concatenation is NULL and the CASE gives
    // '20240306001'; after one order the same expression gives 002.
    auto next = [] {
        return lines({" select  CASE wHEN left(MAX(prod_no),8) + Right('000' + Cast(right(Max(prod_no),3) + 1 as varchar(10)),3)",
                      "   IS NULL THEN '20240306001' ELSE left(MAX(prod_no),8) + Right('000' + Cast(right(Max(prod_no),3) + 1 as "
                      "varchar(10)),3) END",
                      " From B_JAKUPJISI_MASTER", " Where PROD_NO like '20240306%'"});
    };
    EXPECT_EQ(rows(next()).toStdString(), "20240306001");
    // seq is written as '20240306001'+'001' and must be stored as the joined text 20240306001001;
    // order_qty '12' reads as 12, so order_qty * 2 is 24.
    EXPECT_EQ(affected(lines({"Insert into B_JAKUPJISI_MASTER", "(prod_no, seq, process_code, jisi_date, equipment_code,",
                              " cproduct_code, product_code, pumbun, palette_code, Plan_Qty, order_qty, end_yn, employee_Su,",
                              " employee, employee_No, Bom_Code, Juya_Gubun, jisi_time, sunbun, last_date, last_time, user_id)",
                              "Values (", "'20240306001',", "'20240306001'+'001',", "'PR1',", "'2024-03-06',", "'E1',",
                              "'P1',", "'P1',", "'PB-100',", "'',", "'0',", "'12',", "'1',", "'1',", "'',", "'',", "'',",
                              "'1',", "'',", "'1',", "'2024-03-05',", "'140709',", "'')"})),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT seq, order_qty * 2 FROM B_JAKUPJISI_MASTER WHERE prod_no = '20240306001'")).toStdString(),
              "20240306001001|24");
    EXPECT_EQ(rows(next()).toStdString(), "20240306002");

    // Remaining plan per product of PR1 on E1: day_5 of 2024-03 minus today's produced quantity,
    // never below 0; with no record in this test it is 30 - 0 = 30. LIKE '%b-1%' must match
    // 'PB-100' regardless of case.
    const QString products = lines({
        "SELECT B_C.car_code, B_C.car_name, B_PM.product_code, B_PM.pumbun, B_PM.product_name,",
        "CASE WHEN ISNULL(S_PT.jisi_su,0) - ISNULL(P_SM.qty,0)> 0 THEN ISNULL(S_PT.jisi_su,0) - ISNULL(P_SM.qty,0)",
        "ELSE 0 END AS jisi_su", "FROM B_EQUIPMENT_TIME B_ET",
        "JOIN B_PRODUCT_MASTER B_PM ON B_PM.product_code = B_ET.product_code",
        "JOIN B_CAR B_C ON B_C.car_code = B_PM.car_code",
        "LEFT JOIN (SELECT product_code, ISNULL(day_5, 0) AS jisi_su FROM S_PRODUCTIONPLAN_TOTAL",
        " WHERE productionplan_month = '2024-03') S_PT ON S_PT.product_code = B_PM.product_code",
        "LEFT JOIN (SELECT Product_Code, SUM(IsNull(qty, 0)) AS qty FROM P_SangSan_Master WHERE Jakup_Date = '2024-03-05'",
        " GROUP BY Product_Code) P_SM ON P_SM.Product_Code = B_PM.product_code",
        "WHERE B_ET.process_code = 'PR1' AND B_ET.equipment_code = 'E1'", "AND B_PM.pumbun LIKE '%b-1%'"});
    EXPECT_EQ(rows(products).toStdString(), "C1|소나타|P1|PB-100|브래킷|30");
}

TEST_F(Shapes, InspectionAndMouldingCondition)
{
    startOrder();
    EXPECT_EQ(rows(lines({"select process_test_num from Q_CHOJUNGJONGTEST_STD", "where product_code = 'P1'", "and reg_yn = '1'"}))
                  .toStdString(),
              "QS1");
    // Same numbering scheme as the records, on process_num per test date: 001 before any result,
    // 002 after one.
    const QString number = lines({"SELECT Case When max(M_MAI.process_num) is null then '20240305001'",
                                  " else left(max(M_MAI.process_num),8) + Right('000' + Cast(right(Max(process_num),3) + 1 as "
                                  "varchar),3) end as 전표번호",
                                  "FROM Q_CHOJUNGJONGTEST_RESULT M_MAI", "WHERE M_MAI.process_test_date = '2024-03-05'"});
    EXPECT_EQ(rows(number).toStdString(), "20240305001");
    // process_juya is the number 1 here, while the later join compares it with '1'.
    EXPECT_EQ(affected(lines({"INSERT INTO Q_CHOJUNGJONGTEST_RESULT (prod_no, seq, product_code, process_test_num,",
                              " process_test_check, process_test_result, process_test_select, process_test_su, process_tester_id,",
                              " lot_no, process_test_date, process_pass_su, process_bad_su, process_num, process_juya, bigo,",
                              " last_date, last_time, user_id)",
                              "VALUES ('', '20240305001001', 'P1', 'QS1', '1', '1', '0', '5', '1001', '', '2024-03-05', '5', '0',",
                              " '20240305001', 1, '', '2024-03-05', '140709', '')"})),
              1);
    EXPECT_EQ(rows(number).toStdString(), "20240305002");
    EXPECT_EQ(rows(lines({"select process_num from Q_CHOJUNGJONGTEST_RESULT", "where product_code = 'P1'",
                          "AND SEQ = '20240305001001' "}))
                  .toStdString(),
              "20240305001");
    EXPECT_EQ(rows(lines({"SELECT COUNT(*) FROM Q_CHOJUNGJONGTEST_RESULT", "WHERE product_code = 'P1' AND process_juya = 1",
                          " AND seq = '20240305001001'"}))
                  .toStdString(),
              "1");
    EXPECT_EQ(rows(lines({"Select", "ISNULL(path,'')", "From", "Q_CHOJUNGJONGTEST_STD", "Where", "process_test_num = 'QS1'"}))
                  .toStdString(),
              "p1.jpg");
    // CONVERT(varchar, ...) of the stored check '1' gives '1', and the tester 1001 resolves to the
    // name through B_EM; the -- comment ends at the line feed, so the next AND still belongs to
    // the ON.
    EXPECT_EQ(rows(lines({"SELECT CONVERT(varchar,ISNULL(process_test_check,'0')) AS [등록완료유무],",
                          " ISNULL(B_EM.employee_name,B_EM2.employee_name) AS [검사자]", "From B_PRODUCT_MASTER B_PM",
                          "JOIN B_JAKUPJISI_MASTER B_JM ON B_JM.product_code = B_PM.product_code AND B_JM.seq = '20240305001001'",
                          "LEFT JOIN Q_CHOJUNGJONGTEST_RESULT Q_SR ON b_pm.product_code = Q_SR.product_code "
                          "--AND Q_SR.process_test_date = '2024-03-04'",
                          " AND Q_SR.process_juya = '1' AND Q_SR.seq = '20240305001001'",
                          "LEFT JOIN B_EMPLOYEE B_EM ON B_EM.employee_no = Q_SR.process_tester_id",
                          "LEFT JOIN B_EMPLOYEE B_EM2 ON B_EM2.employee_no = B_JM.employee_no", "where 1=1",
                          "AND B_PM.product_code = 'P1'"}))
                  .toStdString(),
              "1|홍길동");
    // The count is 0 before the insert; the update then changes cylinder1 from 12.5 to 13.
    EXPECT_EQ(rows(lines({"SELECT COUNT(*) FROM Q_MOLDTEST_RESULT", "WHERE op_seq_sub = '20240305001001' AND test_date = '2024-03-05'"}))
                  .toStdString(),
              "0");
    EXPECT_EQ(affected(lines({"INSERT INTO Q_MOLDTEST_RESULT (op_seq_sub, product_code, test_date, cylinder1, sacul1)",
                              "VALUES ('20240305001001', 'P1', '2024-03-05', 12.5, NULL)"})),
              1);
    EXPECT_EQ(affected(lines({"UPDATE Q_MOLDTEST_RESULT SET test_date = '2024-03-05', cylinder1 = 13",
                              "WHERE op_seq_sub = '20240305001001'"})),
              1);
}

TEST_F(Shapes, HistoriesTicketAndLabels)
{
    startOrder();
    EXPECT_EQ(rows(lines({"select distinct B_JAK.process_code as PROCESS_CODE, B_PR.process_name as PROCESS_NAME",
                          "from B_JAKUPJISI_MASTER B_JAK", "JOIN B_PROCESS B_PR ON B_PR.process_code = B_JAK.process_code",
                          "left join B_EQUIPMENT b_eq ON b_eq.equipment_code = B_JAK.equipment_code",
                          "where b_eq.ipaddress = '10.0.0.5'",
                          "and ((B_JAK.jisi_date <> '2024-03-05' AND B_JAK.end_yn = '2') OR B_JAK.jisi_date = '2024-03-05')",
                          "Order by B_PR.process_name"}))
                  .toStdString(),
              "PR1|사출");
    // A defect row for D1, and a downtime row whose code NOCODE has no B_BIGADONG entry, written
    // directly.
    plant.exec(name(), QStringLiteral("INSERT INTO P_BADQTY (Op_seq_sub, ProcessBad_code, Bad_Qty, Process_Code)"
                                      " VALUES ('20240305001001', 'D1', 2, 'PR1');"
                                      "INSERT INTO P_BIGADONG (Op_seq_sub, EquipMent_Code, Bigadong_Code, Biga_date)"
                                      " VALUES ('20240305001001', 'E1', 'NOCODE', '2024-03-05');"));
    // The defect history reaches the record through Op_Seq_SUB and shows 버블 for D1 with quantity
    // 2.
    EXPECT_EQ(rows(lines({"SELECT", "ISNULL(P_SM.prod_no,'') As [작업지시번호],", "P_BAD.process_code As [공정코드],",
                          "B_BAD.processbad_name As [부적합명],", "P_BAD.Bad_Qty As [불량수량]", "from P_BADQTY P_BAD",
                          "JOIN B_PROCESSBAD B_BAD On B_BAD.processbad_code = P_BAD.ProcessBad_code",
                          "JOIN B_PROCESS B_PRO On B_PRO.process_code = P_BAD.process_code",
                          "JOIN P_SangSan_Master P_SM ON P_SM.Op_Seq_SUB = P_BAD.Op_Seq_SUB",
                          "LEFT JOIN B_EQUIPMENT B_EQ On B_EQ.equipment_code = P_SM.Equipment_Code",
                          "JOIN B_PRODUCT_MASTER B_PM On B_PM.product_code = P_SM.Product_Code",
                          "Join B_PRODUCT_TYPE B_PT On B_PT.product_type_code = B_PM.product_type_code",
                          "JOIN B_CAR B_C On B_C.car_code = B_PM.car_code",
                          "join B_JAKUPJISI_MASTER b_jak on b_jak.seq = P_SM.Seq", "Where 1 = 1",
                          "AND P_SM.Jakup_Date = '2024-03-05'", "and  B_EQ.ipaddress = '10.0.0.5'",
                          "AND B_PRO.process_code = 'PR1'"}))
                  .toStdString(),
              "20240305001|PR1|버블|2");
    // The unknown code leaves the name empty through the LEFT JOIN, and the row has no min, so
    // ISNULL gives 0.
    EXPECT_EQ(rows(lines({"SELECT", "ISNULL(B_BI.bigadong_name, '') AS [비가동명], ISNULL(P_BI.min, 0) AS [비가동시간]",
                          "FROM P_BIGADONG P_BI", "LEFT join B_BIGADONG B_BI on B_BI.bigadong_code = P_BI.Bigadong_Code",
                          "left join P_SangSan_Master p_sm on p_sm.OP_SEQ_SUB = P_BI.OP_SEQ_SUB",
                          "JOIN B_EQUIPMENT B_E on B_E.equipment_code = P_BI.equipment_code",
                          "JOIN B_PROCESS B_PR ON B_PR.process_code = p_sm.process_code",
                          "join B_JAKUPJISI_MASTER b_jak on b_jak.seq = P_SM.Seq", "WHERE P_BI.Biga_Date = '2024-03-05'",
                          "AND B_E.ipaddress = '10.0.0.5'", ""}))
                  .toStdString(),
              "|0");
    // QTY + BAD_QTY is 0 for the new record, and the name comes from the record's employee_no.
    EXPECT_EQ(rows(lines({"SELECT", "A.PROD_NO AS [작지번호],", "isnull(A.op_seq_sub, '') AS [생산실적번호],",
                          "A.QTY + A.BAD_QTY AS [작업수량],", "'' as [소포장수량],", "isnull(D.EMPLOYEE_NAME,'') AS [성명],",
                          "CAR.car_name AS [차종명]", " FROM P_SANGSAN_MASTER A",
                          " JOIN B_PRODUCT_MASTER B ON A.PRODUCT_CODE = B.PRODUCT_CODE",
                          " JOIN B_CAR CAR ON B.car_code = CAR.car_code",
                          " JOIN B_JAKUPJISI_MASTER B_JAK ON B_JAK.seq = a.seq and B_JAK.prod_no=a.prod_no",
                          " JOIN B_PROCESS C ON A.process_code  = C.process_code",
                          " left JOIN B_EMPLOYEE  D ON A.EMPLOYEE_NO = D.EMPLOYEE_NO",
                          " JOIN B_EQUIPMENT B_EQ ON B_EQ.equipment_code = B_JAK.equipment_code", " where 1=1",
                          " AND A.JISI_DATE = '2024-03-05'", "AND B_EQ.ipaddress = '10.0.0.5'", ""}))
                  .toStdString(),
              "20240305001|20240305001001|0||홍길동|소나타");

    EXPECT_EQ(rows(lines({"select  p_sm.Qty", "from p_sangsan_master p_sm", "where p_sm.op_seq_sub = '20240305001001'"}))
                  .toStdString(),
              "0");
    // lot_no was never set for this record, so it renders NULL.
    EXPECT_EQ(rows(lines({"select  p_sm.lot_no", "from p_sangsan_master p_sm", "where p_sm.op_seq_sub = '20240305001001'"}))
                  .toStdString(),
              "NULL");
    EXPECT_EQ(affected(lines({"INSERT into S_DATAREPORT1", "(idx, Process_name, Car_Name, Car_Name3, Qty, Palette_ea, Jakup_Date,",
                              " Product_code, Pumbun, Product_name, Lot_no, BarCode, employee_name, Bigo, op_seq_sub)",
                              "Values ('1', '사출', '소나타', '', '5', '10', '2024년 03월 05일 ', 'P1', 'PB-100', '브래킷',",
                              " '20240305/A', '20240305001001', '홍길동', '', '20240305001001')"})),
              1);
    EXPECT_EQ(affected(lines({"UPDATE S_DATAREPORT1", "SET", "Process_name2 = '사출',", "Qty2 = '5'", "    where idx = '1'"})), 1);
    // The DELETE has no WHERE and removes the one row inserted above.
    EXPECT_EQ(affected(QStringLiteral("\nDELETE S_DATAREPORT1")), 1);

    // The seeded 202403059999 gives RIGHT('0000' + CAST(9999 + 1 AS VARCHAR), 4) =
    // RIGHT('000010000', 4) = '0000', so the answer is 202403050000.
    EXPECT_EQ(rows(lines({"SELECT", "    CASE WHEN MAX(barcode_seq) IS NULL THEN '20240305' + '0001'",
                          "    ELSE LEFT(MAX(barcode_seq),8) + RIGHT('0000' + CAST(RIGHT(MAX(barcode_seq),4) + 1 AS VARCHAR),4) END AS [NUM]",
                          "From S_BARCODE", "WHERE p_date = '2024-03-05'"}))
                  .toStdString(),
              "202403050000");
    // culha_pumbun is NULL for M1, so ISNULL leaves the last column empty.
    EXPECT_EQ(rows(lines({"SELECT  ISNULL(B_PM.product_name,''), ISNULL(B_PM.pumbun,''), ISNULL(B_PM.culha_pumbun,'')",
                          "FROM B_PRODUCT_MASTER B_PM", "WHERE B_PM.product_code = 'M1'"}))
                  .toStdString(),
              "레진|MB-200|");
}

// UPDATE through an alias with joins: each target row takes its own joined row; rows outside
// the join stay untouched (SQLite's UPDATE ... FROM would refuse, a pass-through would hit all).
TEST_F(Shapes, UpdateThroughAJoinTouchesOnlyJoinedRows)
{
    startOrder();
    // A second order, for M1, with no production record, so it joins no P_SANGSAN_MASTER row.
    plant.exec(name(), QStringLiteral("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, product_code, Qty, end_yn)"
                                      " VALUES ('20240305002', '20240305002001', 'M1', 0, '1');"));
    // Only the started order joins a record on E1: its Qty becomes employee_Su 2 + 10 = 12 and
    // end_yn the product type 완제품; the second order keeps 0 and '1'.
    EXPECT_EQ(affected(lines({"UPDATE B_JAK", "SET Qty = P_SM.employee_Su + 10, end_yn = B_PM.type",
                              "FROM B_JAKUPJISI_MASTER B_JAK", "JOIN P_SANGSAN_MASTER P_SM ON P_SM.Seq = B_JAK.seq",
                              "LEFT JOIN B_PRODUCT_MASTER B_PM ON B_PM.product_code = B_JAK.product_code",
                              "WHERE P_SM.Equipment_Code = 'E1'"})),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT seq, Qty, end_yn FROM B_JAKUPJISI_MASTER ORDER BY seq")).toStdString(),
              "20240305001001|12|완제품;20240305002001|0|1");
    // an alias that happens to be the translator's own name for the target changes nothing
    EXPECT_EQ(affected(lines({"UPDATE B_JAK", "SET Qty = [__target].employee_Su + 20",
                              "FROM B_JAKUPJISI_MASTER B_JAK", "JOIN P_SANGSAN_MASTER [__target] ON [__target].Seq = B_JAK.seq",
                              "WHERE [__target].Equipment_Code = 'E1'"})),
              1);
    // 2 + 20 = 22 for the joined order; the other order is again untouched.
    EXPECT_EQ(rows(QStringLiteral("SELECT seq, Qty FROM B_JAKUPJISI_MASTER ORDER BY seq")).toStdString(),
              "20240305001001|22;20240305002001|0");
    // The LEFT JOIN leaves P_SM.idx NULL only for the order with no record, so exactly that one is
    // deleted and one order remains.
    EXPECT_EQ(affected(lines({"DELETE B_JAK", "FROM B_JAKUPJISI_MASTER B_JAK",
                              "LEFT JOIN P_SANGSAN_MASTER P_SM ON P_SM.Seq = B_JAK.seq", "WHERE P_SM.idx IS NULL"})),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM B_JAKUPJISI_MASTER")).toStdString(), "1");
}

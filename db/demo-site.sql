-- Demo plants of the two other sites the site choice switches to, loaded after schema.sql into
-- MES_QOR (본사: painting and assembly of bumpers and grilles) or MES_TAMSE (탐세: pressing and
-- welding of seat frames). Each is small: two processes, three pieces of equipment (two of them
-- beside this PC), purchased materials in stock and today's work orders, two of them running.
--
-- Before running this file the creating tool fills the one-row table
-- norva_setup(terminal_ip, site) with the address this PC's terminal lookup returns and the
-- database's name; the run fails when either is missing, empty or not one of the two sites.
-- Every row below names its site; only the rows of the loaded site are written.
--
-- Plain SQLite SQL. Helper tables live in the temp schema and are dropped at the end.

SAVEPOINT norva_demo_site;

CREATE TEMP TABLE demo_site (
    site TEXT NOT NULL CHECK (site IN ('MES_QOR', 'MES_TAMSE')),
    terminal_ip TEXT NOT NULL CHECK (terminal_ip <> ''),
    d TEXT NOT NULL, ymd TEXT NOT NULL);
INSERT INTO demo_site (site, terminal_ip, d, ymd)
SELECT upper((SELECT site FROM norva_setup)), (SELECT terminal_ip FROM norva_setup),
       date('now', 'localtime'), strftime('%Y%m%d', 'now', 'localtime');

-- ---------------------------------------------------------------------------------------------
-- Master data
-- ---------------------------------------------------------------------------------------------

INSERT INTO B_PROCESS (process_code, process_name)
SELECT v.column2, v.column3 FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'Q10', '도장'),
    ('MES_QOR',   'Q20', '조립'),
    ('MES_TAMSE', 'T10', '프레스'),
    ('MES_TAMSE', 'T20', '용접')) v ON v.column1 = s.site;

-- Two pieces of equipment beside this PC (no address given), one beside another PC.
INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, ip_address, process_code, img_ip, Monitor)
SELECT v.column2, v.column3, coalesce(v.column4, s.terminal_ip), coalesce(v.column4, s.terminal_ip), v.column5,
       coalesce(v.column4, s.terminal_ip), '1'
FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'QP01', '도장라인 1',          NULL,             'Q10'),
    ('MES_QOR',   'QA01', '조립셀 1',            NULL,             'Q20'),
    ('MES_QOR',   'QA02', '조립셀 2',            '192.168.251.22', 'Q20'),
    ('MES_TAMSE', 'TP01', '프레스 1호기',        NULL,             'T10'),
    ('MES_TAMSE', 'TW01', '용접로봇 1',          NULL,             'T20'),
    ('MES_TAMSE', 'TP02', '프레스 2호기',        '192.168.252.21', 'T10')) v ON v.column1 = s.site;

INSERT INTO REAL_TIME (equipment_code, bigadong, work_time)
SELECT equipment_code, 'FALSE', datetime('now', 'localtime') FROM B_EQUIPMENT;

INSERT INTO B_CAR (car_code, car_name)
SELECT v.column2, v.column3 FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'C00', '공용'),
    ('MES_QOR',   'C01', 'NV1 세단'),
    ('MES_QOR',   'C02', 'NV2 SUV'),
    ('MES_TAMSE', 'C00', '공용'),
    ('MES_TAMSE', 'C02', 'NV2 SUV'),
    ('MES_TAMSE', 'C03', 'NV3 RV')) v ON v.column1 = s.site;

INSERT INTO B_PRODUCT_TYPE (product_type_code) VALUES ('T01'), ('T02'), ('T03');
INSERT INTO B_PALETTE (palette_code) VALUES ('PL01');

-- Made parts, each from purchased materials only.
INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, EONO, PRODUCT_NAME, standard, car_code, type,
                              product_type_code, unit_code, abc, palette_ea, culha_pumbun)
SELECT v.column2, v.column3, v.column4, v.column5, v.column6, v.column7, v.column8, v.column9, v.column10,
       v.column11, v.column12, NULL
FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'QS-100',   '86511-N1000', 'A', '프론트 범퍼 도장품',  '1780x520', 'C01', '반제품', 'T02', 'EA', 'A', 10),
    ('MES_QOR',   'QS-200',   '86611-N1000', 'A', '리어 범퍼 도장품',    '1760x480', 'C01', '반제품', 'T02', 'EA', 'A', 10),
    ('MES_QOR',   'QF-300',   '86350-N2000', 'B', '라디에이터 그릴 ASSY', '1120x380', 'C02', '완제품', 'T01', 'EA', 'B', 20),
    ('MES_QOR',   'QR-BUMPF', '86510-N1000', 'A', '프론트 범퍼 사출품',  '1780x520', 'C01', '원자재', 'T03', 'EA', 'C', NULL),
    ('MES_QOR',   'QR-BUMPR', '86610-N1000', 'A', '리어 범퍼 사출품',    '1760x480', 'C01', '원자재', 'T03', 'EA', 'C', NULL),
    ('MES_QOR',   'QR-PAINT', 'PT-SW-2200',  '-', '상도 도료 (화이트)',  '18L/CAN',  'C00', '원자재', 'T03', 'KG', 'C', NULL),
    ('MES_QOR',   'QR-GRILL', '86351-N2000', 'B', '그릴 바디 사출품',    '1120x380', 'C02', '원자재', 'T03', 'EA', 'C', NULL),
    ('MES_QOR',   'QR-CLIP',  '86359-N0100', 'A', '그릴 고정 클립',      'D6',       'C00', '부자재', 'T03', 'EA', 'C', NULL),
    ('MES_TAMSE', 'TS-100',   '88510-N3000', 'A', '시트 레일 프레스품',  '620x45',   'C03', '반제품', 'T02', 'EA', 'A', 50),
    ('MES_TAMSE', 'TS-200',   '88520-N3000', 'A', '리클라이너 브래킷',   '140x90',   'C03', '반제품', 'T02', 'EA', 'A', 100),
    ('MES_TAMSE', 'TF-100',   '88100-N2000', 'A', '시트 프레임 ASSY',    '560x480',  'C02', '완제품', 'T01', 'EA', 'B', 8),
    ('MES_TAMSE', 'TR-COIL',  'SPFH590-2.3', '-', '강판 코일 2.3t',      '1219W',    'C00', '원자재', 'T03', 'KG', 'C', NULL),
    ('MES_TAMSE', 'TR-PIPE',  'STKM-25.4',   '-', '프레임 파이프',       'D25.4',    'C00', '원자재', 'T03', 'EA', 'C', NULL),
    ('MES_TAMSE', 'TR-NUT',   'WN-M8',       '-', '용접 너트 M8',        'M8',       'C00', '부자재', 'T03', 'EA', 'C', NULL)) v
ON v.column1 = s.site;

-- Bills of material: the made part's node and its components under it.
INSERT INTO B_BOM (bom_code, high_bom_code, product_code, usage)
SELECT v.column2, v.column3, v.column4, v.column5 FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'B-QS100',   '',        'QS-100',   1),
    ('MES_QOR',   'B-QS100-1', 'B-QS100', 'QR-BUMPF', 1),
    ('MES_QOR',   'B-QS100-2', 'B-QS100', 'QR-PAINT', 0.35),
    ('MES_QOR',   'B-QS200',   '',        'QS-200',   1),
    ('MES_QOR',   'B-QS200-1', 'B-QS200', 'QR-BUMPR', 1),
    ('MES_QOR',   'B-QS200-2', 'B-QS200', 'QR-PAINT', 0.3),
    ('MES_QOR',   'B-QF300',   '',        'QF-300',   1),
    ('MES_QOR',   'B-QF300-1', 'B-QF300', 'QR-GRILL', 1),
    ('MES_QOR',   'B-QF300-2', 'B-QF300', 'QR-CLIP',  6),
    ('MES_TAMSE', 'B-TS100',   '',        'TS-100',   1),
    ('MES_TAMSE', 'B-TS100-1', 'B-TS100', 'TR-COIL',  1.8),
    ('MES_TAMSE', 'B-TS200',   '',        'TS-200',   1),
    ('MES_TAMSE', 'B-TS200-1', 'B-TS200', 'TR-COIL',  0.6),
    ('MES_TAMSE', 'B-TF100',   '',        'TF-100',   1),
    ('MES_TAMSE', 'B-TF100-1', 'B-TF100', 'TR-PIPE',  2),
    ('MES_TAMSE', 'B-TF100-2', 'B-TF100', 'TR-NUT',   8)) v ON v.column1 = s.site;

INSERT INTO B_EQUIPMENT_TIME (equipment_code, process_code, product_code)
SELECT v.column2, v.column3, v.column4 FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'QP01', 'Q10', 'QS-100'), ('MES_QOR',   'QP01', 'Q10', 'QS-200'),
    ('MES_QOR',   'QA01', 'Q20', 'QF-300'), ('MES_QOR',   'QA02', 'Q20', 'QF-300'),
    ('MES_TAMSE', 'TP01', 'T10', 'TS-100'), ('MES_TAMSE', 'TP01', 'T10', 'TS-200'),
    ('MES_TAMSE', 'TP02', 'T10', 'TS-200'), ('MES_TAMSE', 'TW01', 'T20', 'TF-100')) v ON v.column1 = s.site;

INSERT INTO B_PROCESSBAD (ProcessBad_code, PROCESSBAD_NAME)
SELECT v.column2, v.column3 FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'D01', '흐름(런)'),
    ('MES_QOR',   'D02', '이물'),
    ('MES_QOR',   'D03', '색차'),
    ('MES_QOR',   'D04', '조립불량'),
    ('MES_QOR',   'D05', '클립누락'),
    ('MES_QOR',   'D06', '스크래치'),
    ('MES_TAMSE', 'D01', '크랙'),
    ('MES_TAMSE', 'D02', '버(BURR)'),
    ('MES_TAMSE', 'D03', '치수불량'),
    ('MES_TAMSE', 'D04', '용접누락'),
    ('MES_TAMSE', 'D05', '스패터'),
    ('MES_TAMSE', 'D06', '너트누락')) v ON v.column1 = s.site;
INSERT INTO B_PROCESSBAD1 (processbad_code, process_code)
SELECT v.column2, v.column3 FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'D01', 'Q10'), ('MES_QOR',   'D02', 'Q10'), ('MES_QOR',   'D03', 'Q10'),
    ('MES_QOR',   'D04', 'Q20'), ('MES_QOR',   'D05', 'Q20'), ('MES_QOR',   'D06', 'Q20'),
    ('MES_TAMSE', 'D01', 'T10'), ('MES_TAMSE', 'D02', 'T10'), ('MES_TAMSE', 'D03', 'T10'),
    ('MES_TAMSE', 'D03', 'T20'), ('MES_TAMSE', 'D04', 'T20'), ('MES_TAMSE', 'D05', 'T20'),
    ('MES_TAMSE', 'D06', 'T20')) v ON v.column1 = s.site;

INSERT INTO B_BIGADONG (bigadong_code, bigadong_name) VALUES
    ('S01', '금형교체'),
    ('S02', '설비고장'),
    ('S03', '자재대기'),
    ('S04', '품질점검'),
    ('S05', '계획정지'),
    ('S06', '작업자부재'),
    ('S07', '기타');

INSERT INTO B_EMPLOYEE (employee_no, employee_name, pwd, emp_power)
SELECT v.column2, v.column3, v.column4, v.column5 FROM demo_site s JOIN (VALUES
    ('MES_QOR',   'QV001', '윤상철', '1234', 'A2B2C2D2E2F2G2'),
    ('MES_QOR',   'QV002', '장미경', '1111', 'A1'),
    ('MES_QOR',   'QV003', '서동욱', '2222', 'A1'),
    ('MES_TAMSE', 'TV001', '강병수', '1234', 'A2B2C2D2E2F2G2'),
    ('MES_TAMSE', 'TV002', '임하늘', '1111', 'A1'),
    ('MES_TAMSE', 'TV003', '조영민', '2222', 'A1')) v ON v.column1 = s.site;

-- This month's plan: the same daily quantity on every day of the month.
INSERT INTO S_PRODUCTIONPLAN_TOTAL (product_code, productionplan_month,
    day_1, day_2, day_3, day_4, day_5, day_6, day_7, day_8, day_9, day_10,
    day_11, day_12, day_13, day_14, day_15, day_16, day_17, day_18, day_19, day_20,
    day_21, day_22, day_23, day_24, day_25, day_26, day_27, day_28, day_29, day_30, day_31)
SELECT p.product_code, strftime('%Y-%m', 'now', 'localtime'),
    p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q,
    p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q,
    p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q
FROM (SELECT product_code, CASE type WHEN '완제품' THEN 400 ELSE 1200 END AS q
      FROM B_PRODUCT_MASTER WHERE type IN ('완제품', '반제품')) p;

-- ---------------------------------------------------------------------------------------------
-- Material in stock: one received and released lot of every purchased material, a week ago
-- ---------------------------------------------------------------------------------------------

INSERT INTO S_PRODUCT_STORE (IPGO_NO, IPGO_NO_SUB, PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU,
    REG_DATE, last_date, last_time, user_id)
SELECT 'IN' || w.ymd || printf('%02d', v.column3), 'IN' || w.ymd || printf('%02d', v.column3) || '001',
       v.column2, v.column4, '자재입고', 'M' || w.ymd || '-' || printf('%02d', v.column3), v.column4,
       w.d, w.d, '090000', e.employee_no
FROM demo_site s
JOIN (SELECT date('now', 'localtime', '-7 day') AS d, strftime('%Y%m%d', 'now', 'localtime', '-7 day') AS ymd) w
JOIN (SELECT min(employee_no) AS employee_no FROM B_EMPLOYEE) e
JOIN (VALUES
    ('MES_QOR',   'QR-BUMPF', 1, 2000),
    ('MES_QOR',   'QR-BUMPR', 2, 1500),
    ('MES_QOR',   'QR-PAINT', 3, 900),
    ('MES_QOR',   'QR-GRILL', 4, 1200),
    ('MES_QOR',   'QR-CLIP',  5, 20000),
    ('MES_TAMSE', 'TR-COIL',  1, 8000),
    ('MES_TAMSE', 'TR-PIPE',  2, 3000),
    ('MES_TAMSE', 'TR-NUT',   3, 10000)) v ON v.column1 = s.site
ORDER BY v.column3;

INSERT INTO M_MATERIAL_IPHA (product_code, lot_no, use_yn)
SELECT PRODUCT_CODE, lot_no, 1 FROM S_PRODUCT_STORE ORDER BY idx;

-- ---------------------------------------------------------------------------------------------
-- Today's work orders; a running one has its production record, started this morning
-- ---------------------------------------------------------------------------------------------

CREATE TEMP TABLE demo_order (
    no TEXT, process TEXT, equipment TEXT, product TEXT, order_qty NUMERIC, status TEXT, crew INTEGER,
    worker TEXT, run_no TEXT, stime TEXT, bad_code TEXT, bad NUMERIC);
INSERT INTO demo_order
SELECT v.column2, v.column3, v.column4, v.column5, v.column6, v.column7, v.column8, v.column9, v.column10,
       v.column11, v.column12, v.column13
FROM demo_site s JOIN (VALUES
    ('MES_QOR',   '001', 'Q10', 'QP01', 'QS-100', 800,  '2', 2, 'QV002', '001', '08:10', 'D01', 4),
    ('MES_QOR',   '002', 'Q10', 'QP01', 'QS-200', 600,  '1', 2, 'QV002', NULL,  NULL,    NULL,  0),
    ('MES_QOR',   '003', 'Q20', 'QA01', 'QF-300', 300,  '1', 3, 'QV003', NULL,  NULL,    NULL,  0),
    ('MES_QOR',   '004', 'Q20', 'QA02', 'QF-300', 400,  '2', 3, 'QV003', '002', '08:30', NULL,  0),
    ('MES_TAMSE', '001', 'T10', 'TP01', 'TS-100', 1500, '2', 1, 'TV002', '001', '07:50', 'D02', 6),
    ('MES_TAMSE', '002', 'T10', 'TP01', 'TS-200', 2000, '1', 1, 'TV002', NULL,  NULL,    NULL,  0),
    ('MES_TAMSE', '003', 'T20', 'TW01', 'TF-100', 250,  '1', 2, 'TV003', NULL,  NULL,    NULL,  0),
    ('MES_TAMSE', '004', 'T10', 'TP02', 'TS-200', 1200, '2', 1, 'TV003', '002', '08:00', NULL,  0)) v
ON v.column1 = s.site;

INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code, cproduct_code,
    product_code, pumbun, palette_code, Plan_Qty, order_qty, Qty, Bad_Qty, end_yn, employee_Su,
    employee, employee_No, Bom_Code, Juya_Gubun, jisi_time, sunbun, Real_Jakup, last_date,
    last_time, user_id)
SELECT s.ymd || o.no, s.ymd || o.no || '001', o.process, s.d, o.equipment, o.product, o.product, pm.PUMBUN,
       'PL01', 0, o.order_qty, 0, 0, o.status, o.crew, '', o.worker, '', '1',
       printf('06%02d00', 5 * CAST(o.no AS INTEGER)), '1', CASE WHEN o.status = '2' THEN '1' ELSE '0' END, s.d,
       printf('06%02d00', 5 * CAST(o.no AS INTEGER)), (SELECT min(employee_no) FROM B_EMPLOYEE)
FROM demo_site s, demo_order o
JOIN B_PRODUCT_MASTER pm ON pm.product_code = o.product
ORDER BY o.no;

INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code,
    Product_Code, JisiQty, Qty, Bad_Qty, Sdate, Edate, Stime, Etime, Min, JISI_DATE, jakup_Date,
    employee_Su, employee_No, Last_date, Last_time, User_id, lot_no)
SELECT s.ymd || o.no, s.ymd || o.no || '001', s.ymd || o.run_no, s.ymd || o.run_no || '001',
       o.process, o.equipment, o.product, o.order_qty, 0, o.bad, s.d, '', o.stime, '', 0,
       s.d, s.d, o.crew, o.worker, s.d, replace(o.stime, ':', '') || '00', o.worker, NULL
FROM demo_site s, demo_order o
WHERE o.run_no IS NOT NULL
ORDER BY o.run_no;

INSERT INTO P_BADQTY (Prod_No, Seq, Op_seq, Op_seq_sub, ProcessBad_code, Bad_Qty, Process_Code,
    EquipMent_Code, Bigo, Product_code, Employee_no, Last_Date, Last_Time, User_Id)
SELECT '', '', p.Op_Seq, p.Op_Seq_sub, o.bad_code, o.bad, p.Process_Code, p.Equipment_Code, '',
       p.Product_Code, p.employee_No, p.jakup_Date, '093000', p.employee_No
FROM demo_site s, demo_order o
JOIN P_SANGSAN_MASTER p ON p.Op_Seq_sub = s.ymd || o.run_no || '001'
WHERE o.bad_code IS NOT NULL;

DROP TABLE demo_order;
DROP TABLE demo_site;

RELEASE norva_demo_site;

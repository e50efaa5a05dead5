-- Demo plant of the NORVA client: a small injection-moulding and assembly plant of interior trim
-- parts, loaded into MES_NORVA after schema.sql.
--
-- Before running this file the creating tool fills the one-row table norva_setup(terminal_ip)
-- with the address this PC's terminal lookup returns; the four pieces of equipment of this PC
-- carry it, and the run fails when it is missing or empty. All dates are relative to the day
-- of creation: orders of today and yesterday, stock received over the past weeks.
--
-- Plain SQLite SQL. Helper tables live in the temp schema and are dropped at the end.

SAVEPOINT norva_demo;

CREATE TEMP TABLE demo_terminal (terminal_ip TEXT NOT NULL CHECK (terminal_ip <> ''));
INSERT INTO demo_terminal (terminal_ip) SELECT (SELECT terminal_ip FROM norva_setup);

-- Days relative to today: n days back (negative n: days ahead), as "yyyy-mm-dd" and yyyymmdd.
CREATE TEMP TABLE demo_day (n INTEGER PRIMARY KEY, d TEXT, ymd TEXT);
WITH RECURSIVE k(n) AS (SELECT -15 UNION ALL SELECT n + 1 FROM k WHERE n < 95)
INSERT INTO demo_day (n, d, ymd)
SELECT n, date('now', 'localtime', (-n) || ' day'), strftime('%Y%m%d', 'now', 'localtime', (-n) || ' day') FROM k;

-- ---------------------------------------------------------------------------------------------
-- Master data
-- ---------------------------------------------------------------------------------------------

INSERT INTO B_PROCESS (process_code, process_name) VALUES
    ('P10', '사출'),
    ('P20', '조립'),
    ('P30', '검사포장');

-- Four pieces of equipment beside this PC, two beside other PCs of the hall.
INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, ip_address, process_code, img_ip, Monitor)
SELECT e.code, e.name, coalesce(e.ip, t.terminal_ip), coalesce(e.ip, t.terminal_ip), e.process,
       coalesce(e.ip, t.terminal_ip), e.monitor
FROM demo_terminal t,
     (SELECT 'M01' AS code, '사출기 1호기' AS name, NULL AS ip, 'P10' AS process, '2' AS monitor
      UNION ALL SELECT 'M02', '사출기 2호기', NULL, 'P10', '1'
      UNION ALL SELECT 'A01', '조립라인 1', NULL, 'P20', '2'
      UNION ALL SELECT 'K01', '검사포장대 1', NULL, 'P30', '1'
      UNION ALL SELECT 'M03', '사출기 3호기', '192.168.250.21', 'P10', '1'
      UNION ALL SELECT 'A02', '조립라인 2', '192.168.250.22', 'P20', '1') e;

INSERT INTO REAL_TIME (equipment_code, bigadong, work_time)
SELECT equipment_code, 'FALSE', datetime('now', 'localtime') FROM B_EQUIPMENT;

INSERT INTO B_CAR (car_code, car_name) VALUES
    ('C00', '공용'),
    ('C01', 'NV1 세단'),
    ('C02', 'NV2 SUV'),
    ('C03', 'NV3 RV');

INSERT INTO B_PRODUCT_TYPE (product_type_code) VALUES ('T01'), ('T02'), ('T03');
INSERT INTO B_ABC (abc) VALUES ('A'), ('B'), ('C');
INSERT INTO B_PALETTE (palette_code) VALUES ('PL01'), ('PL02');

-- Four finished trim parts, the four moulded parts they are assembled from, resins and
-- purchased parts.
INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, EONO, PRODUCT_NAME, standard, car_code, type,
                              product_type_code, unit_code, abc, palette_ea, culha_pumbun) VALUES
    ('FG-100',   '82305-N1000', 'A', '도어트림 LH',            '1120x640',  'C01', '완제품', 'T01', 'EA', 'A', 20, 'NV82305-1000L'),
    ('FG-200',   '82306-N1000', 'A', '도어트림 RH',            '1120x640',  'C01', '완제품', 'T01', 'EA', 'A', 20, 'NV82306-1000R'),
    ('FG-300',   '84610-N2000', 'B', '센터콘솔 커버',          '420x210',   'C02', '완제품', 'T01', 'EA', 'B', 40, 'NV84610-2000'),
    ('FG-400',   '84510-N3000', 'A', '글러브박스 ASSY',        '380x260',   'C03', '완제품', 'T01', 'EA', 'B', 30, 'NV84510-3000'),
    ('SF-100',   '82315-N1000', 'A', '도어트림 LH 사출품',     '1120x640',  'C01', '반제품', 'T02', 'EA', 'A', 20, NULL),
    ('SF-200',   '82316-N1000', 'A', '도어트림 RH 사출품',     '1120x640',  'C01', '반제품', 'T02', 'EA', 'A', 20, NULL),
    ('SF-300',   '84615-N2000', 'B', '센터콘솔 커버 사출품',   '420x210',   'C02', '반제품', 'T02', 'EA', 'B', 40, NULL),
    ('SF-400',   '84515-N3000', 'A', '글러브박스 하우징 사출품', '380x260', 'C03', '반제품', 'T02', 'EA', 'B', 30, NULL),
    ('RM-PP01',  'PP-BK-3400',  '-', 'PP 수지 (블랙)',         '25kg/BAG',  'C00', '원자재', 'T03', 'KG', 'C', NULL, NULL),
    ('RM-ABS01', 'ABS-GR-750',  '-', 'ABS 수지 (그레이)',      '25kg/BAG',  'C00', '원자재', 'T03', 'KG', 'C', NULL, NULL),
    ('RM-CLIP',  '82392-N0100', 'A', '트림 고정 클립',         'D8',        'C00', '부자재', 'T03', 'EA', 'C', NULL, NULL),
    ('RM-DAMP',  '84535-N0300', 'A', '글러브박스 댐퍼',        'L62',       'C00', '부자재', 'T03', 'EA', 'C', NULL, NULL);

-- Bills of material on two levels: finished part -> moulded part and clips -> resin.
INSERT INTO B_BOM (bom_code, high_bom_code, product_code, usage) VALUES
    ('B-FG100',     '',          'FG-100',   1),
    ('B-FG100-1',   'B-FG100',   'SF-100',   1),
    ('B-FG100-1-1', 'B-FG100-1', 'RM-PP01',  0.85),
    ('B-FG100-2',   'B-FG100',   'RM-CLIP',  6),
    ('B-FG200',     '',          'FG-200',   1),
    ('B-FG200-1',   'B-FG200',   'SF-200',   1),
    ('B-FG200-1-1', 'B-FG200-1', 'RM-PP01',  0.85),
    ('B-FG200-2',   'B-FG200',   'RM-CLIP',  6),
    ('B-FG300',     '',          'FG-300',   1),
    ('B-FG300-1',   'B-FG300',   'SF-300',   1),
    ('B-FG300-1-1', 'B-FG300-1', 'RM-ABS01', 0.42),
    ('B-FG300-2',   'B-FG300',   'RM-CLIP',  4),
    ('B-FG400',     '',          'FG-400',   1),
    ('B-FG400-1',   'B-FG400',   'SF-400',   1),
    ('B-FG400-1-1', 'B-FG400-1', 'RM-ABS01', 0.65),
    ('B-FG400-2',   'B-FG400',   'RM-DAMP',  1),
    ('B-FG400-3',   'B-FG400',   'RM-CLIP',  2);

INSERT INTO B_EQUIPMENT_TIME (equipment_code, process_code, product_code) VALUES
    ('M01', 'P10', 'SF-100'), ('M01', 'P10', 'SF-200'),
    ('M02', 'P10', 'SF-300'), ('M02', 'P10', 'SF-400'),
    ('M03', 'P10', 'SF-100'), ('M03', 'P10', 'SF-300'),
    ('A01', 'P20', 'FG-100'), ('A01', 'P20', 'FG-200'),
    ('A02', 'P20', 'FG-100'), ('A02', 'P20', 'FG-200'),
    ('K01', 'P30', 'FG-300'), ('K01', 'P30', 'FG-400');

-- Moulds, their check intervals and repairs.
INSERT INTO B_METALLIC_TYPE (Metallic_Type_Code, Test_Su) VALUES ('MT-A', 10000), ('MT-B', 50000);
INSERT INTO B_METALLIC (mold_no, product_code, Metallic_Type_Code) VALUES
    ('MD-100', 'SF-100', 'MT-A'),
    ('MD-200', 'SF-200', 'MT-A'),
    ('MD-300', 'SF-300', 'MT-B'),
    ('MD-400', 'SF-400', 'MT-A');
INSERT INTO B_METALLIC_REPAIR (mold_no, product_code, repair_date)
SELECT r.mold, r.product, d.d
FROM (SELECT 'MD-100' AS mold, 'SF-100' AS product, 90 AS back
      UNION ALL SELECT 'MD-100', 'SF-100', 40
      UNION ALL SELECT 'MD-200', 'SF-200', 25
      UNION ALL SELECT 'MD-300', 'SF-300', 60
      UNION ALL SELECT 'MD-400', 'SF-400', 12) r
JOIN demo_day d ON d.n = r.back;

INSERT INTO B_PROCESSBAD (ProcessBad_code, PROCESSBAD_NAME) VALUES
    ('D01', '미성형'),
    ('D02', '웰드라인'),
    ('D03', '흑점'),
    ('D04', '수축(싱크마크)'),
    ('D05', '버(BURR)'),
    ('D06', '조립불량'),
    ('D07', '스크래치'),
    ('D08', '포장불량'),
    ('D09', '치수불량'),
    ('D10', '클립누락');
INSERT INTO B_PROCESSBAD1 (processbad_code, process_code) VALUES
    ('D01', 'P10'), ('D02', 'P10'), ('D03', 'P10'), ('D04', 'P10'), ('D05', 'P10'), ('D09', 'P10'),
    ('D06', 'P20'), ('D07', 'P20'), ('D10', 'P20'), ('D09', 'P20'),
    ('D07', 'P30'), ('D08', 'P30'), ('D09', 'P30');

INSERT INTO B_BIGADONG (bigadong_code, bigadong_name) VALUES
    ('S01', '금형교체'),
    ('S02', '설비고장'),
    ('S03', '자재대기'),
    ('S04', '품질점검'),
    ('S05', '계획정지'),
    ('S06', '작업자부재'),
    ('S07', '기타');

-- Members log in with their employee number and password.
INSERT INTO B_EMPLOYEE (employee_no, employee_name, pwd, emp_power) VALUES
    ('NV001', '김태현', '1234', 'A2B2C2D2E2F2G2'),
    ('NV002', '이수진', '1234', 'A2B1C1'),
    ('NV003', '박민재', '1111', 'A1'),
    ('NV004', '최지은', '2222', 'A1B1'),
    ('NV005', '정현우', '3333', 'A1'),
    ('NV006', '한지훈', '4444', 'A1'),
    ('NV007', '오세린', '5555', 'A1');

-- This month's plan: the same daily quantity on every day of the month.
INSERT INTO S_PRODUCTIONPLAN_TOTAL (product_code, productionplan_month,
    day_1, day_2, day_3, day_4, day_5, day_6, day_7, day_8, day_9, day_10,
    day_11, day_12, day_13, day_14, day_15, day_16, day_17, day_18, day_19, day_20,
    day_21, day_22, day_23, day_24, day_25, day_26, day_27, day_28, day_29, day_30, day_31)
SELECT p.product, strftime('%Y-%m', 'now', 'localtime'),
    p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q,
    p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q,
    p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q, p.q
FROM (SELECT 'FG-100' AS product, 500 AS q
      UNION ALL SELECT 'FG-200', 400
      UNION ALL SELECT 'FG-300', 250
      UNION ALL SELECT 'FG-400', 200
      UNION ALL SELECT 'SF-100', 1500
      UNION ALL SELECT 'SF-200', 1000
      UNION ALL SELECT 'SF-300', 800
      UNION ALL SELECT 'SF-400', 450) p;

-- Inspection standards: numeric items with limits and OK/NG items without.
INSERT INTO B_TESTLIST_TYPE (testlist_type_code, testlist_type_name) VALUES
    ('TT1', '외관'),
    ('TT2', '치수'),
    ('TT3', '기능');
INSERT INTO B_TESTLIST (testlist_code, testlist_name, testlist_type_code) VALUES
    ('TL01', '외관상태',   'TT1'),
    ('TL02', '전장 길이',  'TT2'),
    ('TL03', '폭',         'TT2'),
    ('TL04', '두께',       'TT2'),
    ('TL05', '클립 체결력', 'TT3'),
    ('TL06', '색상',       'TT1'),
    ('TL07', '중량',       'TT2'),
    ('TL08', '클립 체결상태', 'TT3'),
    ('TL09', '라벨 부착',  'TT1');

INSERT INTO Q_CHOJUNGJONGTEST_STD (process_test_num, product_code, reg_yn, path) VALUES
    ('QS-SF100-01', 'SF-100', '0', NULL),
    ('QS-SF100-02', 'SF-100', '1', NULL),
    ('QS-SF200-01', 'SF-200', '1', NULL),
    ('QS-SF300-01', 'SF-300', '1', NULL),
    ('QS-FG100-01', 'FG-100', '1', NULL),
    ('QS-FG200-01', 'FG-200', '1', NULL);

INSERT INTO Q_CHOJUNGJONGTEST_STD_SUB (process_test_num, process_test_num_sub, testlist_code, spec_std,
                                       spec_min, spec_max, spec_unit, process_test_gu, process_siryo_su, sortby) VALUES
    ('QS-SF100-01', 'QS-SF100-01-01', 'TL01', '미성형, 흑점 없을 것', '', '', '', '육안', '5', 1),
    ('QS-SF100-01', 'QS-SF100-01-02', 'TL02', '1120 ± 1.5', '1118.5', '1121.5', 'mm', '줄자', '3', 2),
    ('QS-SF100-02', 'QS-SF100-02-01', 'TL01', '미성형, 흑점, 웰드라인' || char(13, 10) || '없을 것', '', '', '', '육안', '5', 1),
    ('QS-SF100-02', 'QS-SF100-02-02', 'TL02', '1120 ± 1.0', '1119.0', '1121.0', 'mm', '줄자', '3', 2),
    ('QS-SF100-02', 'QS-SF100-02-03', 'TL03', '640 ± 0.8', '639.2', '640.8', 'mm', '버니어캘리퍼스', '3', 3),
    ('QS-SF100-02', 'QS-SF100-02-04', 'TL07', '1250 ± 25', '1225', '1275', 'g', '전자저울', '3', 4),
    ('QS-SF100-02', 'QS-SF100-02-05', 'TL06', '한도견본 일치', '', '', '', '육안', '1', 5),
    ('QS-SF200-01', 'QS-SF200-01-01', 'TL01', '미성형, 흑점, 웰드라인' || char(13, 10) || '없을 것', '', '', '', '육안', '5', 1),
    ('QS-SF200-01', 'QS-SF200-01-02', 'TL02', '1120 ± 1.0', '1119.0', '1121.0', 'mm', '줄자', '3', 2),
    ('QS-SF200-01', 'QS-SF200-01-03', 'TL03', '640 ± 0.8', '639.2', '640.8', 'mm', '버니어캘리퍼스', '3', 3),
    ('QS-SF200-01', 'QS-SF200-01-04', 'TL06', '한도견본 일치', '', '', '', '육안', '1', 4),
    ('QS-SF300-01', 'QS-SF300-01-01', 'TL01', '미성형, 흑점 없을 것', '', '', '', '육안', '5', 1),
    ('QS-SF300-01', 'QS-SF300-01-02', 'TL02', '420 ± 0.5', '419.5', '420.5', 'mm', '버니어캘리퍼스', '3', 2),
    ('QS-SF300-01', 'QS-SF300-01-03', 'TL04', '2.5 ± 0.1', '2.4', '2.6', 'mm', '마이크로미터', '3', 3),
    ('QS-SF300-01', 'QS-SF300-01-04', 'TL06', '한도견본 일치', '', '', '', '육안', '1', 4),
    ('QS-FG100-01', 'QS-FG100-01-01', 'TL01', '스크래치, 오염 없을 것', '', '', '', '육안', '5', 1),
    ('QS-FG100-01', 'QS-FG100-01-02', 'TL08', '클립 6개 전수 체결', '', '', 'EA', '육안', '5', 2),
    ('QS-FG100-01', 'QS-FG100-01-03', 'TL05', '49 N 이상', '49', '', 'N', '푸시풀게이지', '3', 3),
    ('QS-FG100-01', 'QS-FG100-01-04', 'TL09', '라벨 위치, 인쇄 상태', '', '', '', '육안', '1', 4),
    ('QS-FG200-01', 'QS-FG200-01-01', 'TL01', '스크래치, 오염 없을 것', '', '', '', '육안', '5', 1),
    ('QS-FG200-01', 'QS-FG200-01-02', 'TL08', '클립 6개 전수 체결', '', '', 'EA', '육안', '5', 2),
    ('QS-FG200-01', 'QS-FG200-01-03', 'TL05', '49 N 이상', '49', '', 'N', '푸시풀게이지', '3', 3),
    ('QS-FG200-01', 'QS-FG200-01-04', 'TL09', '라벨 위치, 인쇄 상태', '', '', '', '육안', '1', 4);

INSERT INTO B_CUSTOMER (customer_code, customer_name) VALUES
    ('CU01', '한빛모터스(주)'),
    ('CU02', '대성오토텍(주)'),
    ('CU03', '세진모빌리티');

-- Sales-order lines: open ones, late ones (asked delivery date passed) and finished ones.
INSERT INTO P_PRODUCT_SUJU (Order_no, No, customer_code, product_code, Order_Date, Demand_date,
                            Demand_su, Nabpum_su, fin, bigo, last_date, user_id)
SELECT 'SO' || o.ymd || '-' || s.ord, s.line, s.customer, s.product, o.d, q.d,
       s.demand, s.delivered, s.fin, s.remark, o.d, s.usr
FROM (SELECT 20 AS back, '01' AS ord, '1' AS line, 'CU01' AS customer, 'FG-100' AS product, 10 AS due,
             1500 AS demand, 1500 AS delivered, 1 AS fin, '' AS remark, 'NV001' AS usr
      UNION ALL SELECT 12, '01', '1', 'CU01', 'FG-100', 2, 1200, 600, 0, '분할 납품', 'NV001'
      UNION ALL SELECT 12, '01', '2', 'CU01', 'FG-200', 2, 1200, 1200, 1, '', 'NV001'
      UNION ALL SELECT 6, '01', '1', 'CU01', 'FG-200', -3, 800, 0, 0, '', 'NV001'
      UNION ALL SELECT 5, '01', '1', 'CU02', 'FG-300', 1, 500, 300, 0, '긴급', 'NV002'
      UNION ALL SELECT 3, '01', '1', 'CU02', 'FG-300', -7, 600, 0, 0, '', 'NV002'
      UNION ALL SELECT 2, '01', '1', 'CU03', 'FG-400', 0, 300, 0, 0, '', 'NV001'
      UNION ALL SELECT 1, '01', '1', 'CU03', 'FG-400', -10, 400, 0, 0, '', 'NV002') s
JOIN demo_day o ON o.n = s.back
JOIN demo_day q ON q.n = s.due;

INSERT INTO S_BARCODE (barcode_seq, p_date)
SELECT d.ymd || b.no, d.d
FROM (SELECT 1 AS back, '0001' AS no UNION ALL SELECT 0, '0001' UNION ALL SELECT 0, '0002') b
JOIN demo_day d ON d.n = b.back;

-- ---------------------------------------------------------------------------------------------
-- Work orders and production records of yesterday and today
-- ---------------------------------------------------------------------------------------------

-- One row per work order: its running number of the registration day, the production record
-- (its running number of the order date) when it was started, and the record's counts, times
-- and minutes. Running records show the defects already broken down; their good count is
-- entered at the end.
CREATE TEMP TABLE demo_order (
    back INTEGER, no TEXT, process TEXT, equipment TEXT, product TEXT, order_qty NUMERIC,
    status TEXT, shift TEXT, crew INTEGER, worker TEXT, real_jakup TEXT,
    run_no TEXT, good NUMERIC, bad NUMERIC, stime TEXT, etime TEXT, minutes INTEGER);
INSERT INTO demo_order VALUES
    (1, '001', 'P10', 'M01', 'SF-100', 1200, '3', '1', 2, 'NV003', '0', '001', 1180, 20, '08:10', '17:40', 570),
    (1, '002', 'P20', 'A01', 'FG-100',  600, '3', '1', 4, 'NV005', '0', '002',  596,  4, '09:00', '16:50', 470),
    (1, '003', 'P10', 'M02', 'SF-300',  800, '2', '0', 1, 'NV006', '1', '003',    0, 12, '20:10', '', 0),
    (1, '004', 'P30', 'K01', 'FG-300',  300, '1', '1', 2, 'NV007', '0', NULL,  NULL, NULL, NULL, NULL, NULL),
    (0, '001', 'P10', 'M01', 'SF-100', 1500, '2', '1', 2, 'NV003', '1', '001',    0,  8, '08:05', '', 0),
    (0, '002', 'P10', 'M01', 'SF-200', 1000, '1', '1', 2, 'NV003', '0', NULL,  NULL, NULL, NULL, NULL, NULL),
    (0, '003', 'P20', 'A01', 'FG-200',  400, '3', '1', 4, 'NV005', '0', '002',  398,  2, '07:30', '11:20', 230),
    (0, '004', 'P20', 'A01', 'FG-100',  500, '2', '1', 4, 'NV005', '1', '003',    0,  0, '11:40', '', 0),
    (0, '005', 'P30', 'K01', 'FG-400',  200, '1', '1', 2, 'NV007', '0', NULL,  NULL, NULL, NULL, NULL, NULL),
    (0, '006', 'P10', 'M03', 'SF-100',  900, '2', '1', 1, 'NV006', '0', '004',    0,  5, '08:20', '', 0),
    (0, '007', 'P20', 'A02', 'FG-100',  300, '1', '1', 3, '',      '0', NULL,  NULL, NULL, NULL, NULL, NULL);

INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code, cproduct_code,
    product_code, pumbun, palette_code, Plan_Qty, order_qty, Qty, Bad_Qty, end_yn, employee_Su,
    employee, employee_No, Bom_Code, Juya_Gubun, jisi_time, sunbun, Real_Jakup, last_date,
    last_time, user_id)
SELECT d.ymd || o.no, d.ymd || o.no || '001', o.process, d.d, o.equipment, o.product,
       o.product, pm.PUMBUN, 'PL01', 0, o.order_qty,
       CASE WHEN o.status = '3' THEN o.good ELSE 0 END,
       CASE WHEN o.status = '3' THEN o.bad ELSE 0 END,
       o.status, o.crew, '', o.worker, '', o.shift, '', '1', o.real_jakup, d.d,
       printf('06%02d00', 5 * CAST(o.no AS INTEGER)), 'NV001'
FROM demo_order o
JOIN demo_day d ON d.n = o.back
JOIN B_PRODUCT_MASTER pm ON pm.product_code = o.product
ORDER BY o.back DESC, o.no;

INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code,
    Product_Code, JisiQty, Qty, Bad_Qty, Sdate, Edate, Stime, Etime, Min, JISI_DATE, jakup_Date,
    employee_Su, employee_No, Last_date, Last_time, User_id, lot_no)
SELECT d.ymd || o.no, d.ymd || o.no || '001', d.ymd || o.run_no, d.ymd || o.run_no || '001',
       o.process, o.equipment, o.product, o.order_qty, o.good, o.bad,
       d.d, CASE WHEN o.status = '3' THEN d.d ELSE '' END, o.stime, o.etime, o.minutes,
       d.d, d.d, o.crew, o.worker, d.d,
       replace(CASE WHEN o.etime <> '' THEN o.etime ELSE o.stime END, ':', '') || '00', o.worker,
       CASE WHEN o.status = '3' THEN d.ymd || '/' || CASE WHEN o.shift = '1' THEN 'A' ELSE 'B' END END
FROM demo_order o
JOIN demo_day d ON d.n = o.back
WHERE o.run_no IS NOT NULL
ORDER BY o.back DESC, o.run_no;

-- Defects of the records, by defect code; each record's Bad_Qty is their sum.
INSERT INTO P_BADQTY (Prod_No, Seq, Op_seq, Op_seq_sub, ProcessBad_code, Bad_Qty, Process_Code,
    EquipMent_Code, Bigo, Product_code, Employee_no, Last_Date, Last_Time, User_Id)
SELECT '', '', p.Op_Seq, p.Op_Seq_sub, b.code, b.qty, p.Process_Code, p.Equipment_Code, b.remark,
       p.Product_Code, p.employee_No, p.jakup_Date, b.tm, p.employee_No
FROM (SELECT 1 AS back, '001' AS run_no, 'D01' AS code, 12 AS qty, '' AS remark, '112000' AS tm
      UNION ALL SELECT 1, '001', 'D02', 8, '게이트 부근', '153000'
      UNION ALL SELECT 1, '002', 'D06', 3, '', '140500'
      UNION ALL SELECT 1, '002', 'D07', 1, '', '161000'
      UNION ALL SELECT 1, '003', 'D05', 7, '', '223000'
      UNION ALL SELECT 1, '003', 'D09', 5, '폭 초과', '235000'
      UNION ALL SELECT 0, '001', 'D01', 5, '', '093000'
      UNION ALL SELECT 0, '001', 'D03', 3, '', '101500'
      UNION ALL SELECT 0, '002', 'D07', 2, '', '111000'
      UNION ALL SELECT 0, '004', 'D02', 5, '', '100000') b
JOIN demo_day d ON d.n = b.back
JOIN P_SANGSAN_MASTER p ON p.Op_Seq_sub = d.ymd || b.run_no || '001';

-- Downtime: minutes per downtime code, and one stop entered with the equipment-stop button.
INSERT INTO P_BIGADONG (Prod_No, Seq, Op_seq, Op_seq_sub, Bigadong_Code, employee_su, Min,
    EquipMent_Code, Bigo, Biga_date, Sdate, Stime, Edate, Etime, Last_Date, Last_Time, User_Id)
SELECT '', '', p.Op_Seq, p.Op_Seq_sub, s.code, CASE WHEN s.code = '' THEN '' ELSE CAST(p.employee_Su AS TEXT) END,
       s.minutes, p.Equipment_Code, '', d.d,
       CASE WHEN s.st IS NULL THEN NULL ELSE d.d END, s.st,
       CASE WHEN s.et IS NULL THEN NULL ELSE d.d END, s.et,
       d.d, s.tm, p.employee_No
FROM (SELECT 1 AS back, '001' AS run_no, 'S01' AS code, 25 AS minutes, NULL AS st, NULL AS et, '120000' AS tm
      UNION ALL SELECT 1, '001', 'S04', 10, NULL, NULL, '150000'
      UNION ALL SELECT 1, '002', '', 25, '13:10', '13:35', '131000'
      UNION ALL SELECT 0, '001', 'S03', 15, NULL, NULL, '094500'
      UNION ALL SELECT 0, '002', 'S02', 12, NULL, NULL, '101000') s
JOIN demo_day d ON d.n = s.back
JOIN P_SANGSAN_MASTER p ON p.Op_Seq_sub = d.ymd || s.run_no || '001';

-- Mould shots since before the latest repairs: MD-100 and MD-400 close to their interval of
-- 10000 shots, MD-200 past it.
INSERT INTO B_METALLIC_COUNT (Op_Seq_sub, mold_no, Product_Code, Qty, jakup_Date, Last_date, Last_time, User_id)
SELECT d.ymd || c.run_no || '001', c.mold, c.product, c.qty, d.d, d.d, '180000', 'NV003'
FROM (SELECT 45 AS back, '001' AS run_no, 'MD-100' AS mold, 'SF-100' AS product, 3000 AS qty
      UNION ALL SELECT 30, '001', 'MD-100', 'SF-100', 2100
      UNION ALL SELECT 20, '002', 'MD-100', 'SF-100', 2350
      UNION ALL SELECT 10, '001', 'MD-100', 'SF-100', 2000
      UNION ALL SELECT 7,  '001', 'MD-100', 'SF-100', 2000
      UNION ALL SELECT 1,  '001', 'MD-100', 'SF-100', 1200
      UNION ALL SELECT 22, '001', 'MD-200', 'SF-200', 3100
      UNION ALL SELECT 15, '001', 'MD-200', 'SF-200', 2960
      UNION ALL SELECT 8,  '002', 'MD-200', 'SF-200', 2900
      UNION ALL SELECT 3,  '001', 'MD-200', 'SF-200', 1120
      UNION ALL SELECT 50, '001', 'MD-300', 'SF-300', 10200
      UNION ALL SELECT 30, '002', 'MD-300', 'SF-300', 9800
      UNION ALL SELECT 18, '001', 'MD-300', 'SF-300', 10400
      UNION ALL SELECT 5,  '001', 'MD-300', 'SF-300', 800
      UNION ALL SELECT 10, '002', 'MD-400', 'SF-400', 4500
      UNION ALL SELECT 7,  '002', 'MD-400', 'SF-400', 4990
      UNION ALL SELECT 4,  '001', 'MD-400', 'SF-400', 450) c
JOIN demo_day d ON d.n = c.back
ORDER BY c.back DESC;

-- ---------------------------------------------------------------------------------------------
-- Stock: material receipts, earlier production, and the postings of the finished records
-- ---------------------------------------------------------------------------------------------

-- One row per movement: the day, its order within the day, product, lot (prefix, the
-- yyyymmdd of a day, suffix), quantity in or out, type, the document (production record or
-- receipt number: prefix, day and running number) and the ledger (S work in process and
-- materials, P finished goods).
CREATE TEMP TABLE demo_move (
    back INTEGER, ord INTEGER, product TEXT, lot_pre TEXT, lot_back INTEGER, lot_suf TEXT,
    ipgo NUMERIC, culgo NUMERIC, type TEXT, doc_pre TEXT, doc_back INTEGER, doc_no TEXT,
    ledger TEXT, tm TEXT, usr TEXT);
INSERT INTO demo_move VALUES
    (30, 1, 'RM-CLIP',  'C', 30, '-01', 10000, NULL, '자재입고', 'IN', 30, '01',  'S', '090000', 'NV001'),
    (20, 1, 'RM-PP01',  'M', 20, '-PP', 1200, NULL,  '자재입고', 'IN', 20, '01',  'S', '091500', 'NV001'),
    (15, 1, 'RM-ABS01', 'M', 15, '-AB', 800, NULL,   '자재입고', 'IN', 15, '01',  'S', '093000', 'NV001'),
    (10, 1, 'RM-DAMP',  'M', 10, '-DP', 500, NULL,   '자재입고', 'IN', 10, '01',  'S', '100000', 'NV001'),
    (8,  1, 'FG-100',   '',  8,  '/A',  800, NULL,   '제품입고', '',   8,  '001', 'P', '173000', 'NV005'),
    (6,  1, 'RM-PP01',  'M', 6,  '-PP', 2000, NULL,  '자재입고', 'IN', 6,  '01',  'S', '091000', 'NV001'),
    (6,  2, 'FG-300',   '',  6,  '/A',  500, NULL,   '제품입고', '',   6,  '002', 'P', '170000', 'NV007'),
    (5,  1, 'SF-300',   '',  5,  '/A',  790, NULL,   '재공품추가', '', 5,  '001', 'S', '180000', 'NV003'),
    (5,  2, 'RM-ABS01', 'M', 15, '-AB', NULL, 336,   '재공품소모', '', 5,  '001', 'S', '180000', 'NV003'),
    (4,  1, 'SF-400',   '',  4,  '/B',  440, NULL,   '재공품추가', '', 4,  '001', 'S', '053000', 'NV006'),
    (4,  2, 'RM-ABS01', 'M', 15, '-AB', NULL, 292,   '재공품소모', '', 4,  '001', 'S', '053000', 'NV006'),
    (4,  3, 'RM-CLIP',  'C', 4,  '-01', 10000, NULL, '자재입고', 'IN', 4,  '01',  'S', '103000', 'NV001'),
    (3,  1, 'SF-200',   '',  3,  '/A',  1100, NULL,  '재공품추가', '', 3,  '001', 'S', '174500', 'NV003'),
    (3,  2, 'RM-PP01',  'M', 20, '-PP', NULL, 952,   '재공품소모', '', 3,  '001', 'S', '174500', 'NV003'),
    (3,  3, 'RM-ABS01', 'M', 3,  '-AB', 1500, NULL,  '자재입고', 'IN', 3,  '01',  'S', '094000', 'NV001'),
    (2,  1, 'FG-100',   '',  8,  '/A',  NULL, 600,   '제품출고', 'OUT', 2, '01',  'P', '140000', 'NV002'),
    (2,  2, 'FG-300',   '',  6,  '/A',  NULL, 300,   '제품출고', 'OUT', 2, '02',  'P', '141500', 'NV002'),
    -- yesterday: record 001 (SF-100 on M01) and record 002 (FG-100 on A01)
    (1,  1, 'SF-100',   '',  1,  '/A',  1180, NULL,  '재공품추가', '', 1,  '001', 'S', '174000', 'NV003'),
    (1,  2, 'RM-PP01',  'M', 20, '-PP', NULL, 248,   '재공품소모', '', 1,  '001', 'S', '174000', 'NV003'),
    (1,  3, 'RM-PP01',  'M', 6,  '-PP', NULL, 772,   '재공품소모', '', 1,  '001', 'S', '174000', 'NV003'),
    (1,  4, 'FG-100',   '',  1,  '/A',  596, NULL,   '재공품추가', '', 1,  '002', 'S', '165000', 'NV005'),
    (1,  5, 'SF-100',   '',  1,  '/A',  NULL, 600,   '재공품소모', '', 1,  '002', 'S', '165000', 'NV005'),
    (1,  6, 'RM-CLIP',  'C', 30, '-01', NULL, 3600,  '재공품소모', '', 1,  '002', 'S', '165000', 'NV005'),
    (1,  7, 'FG-100',   '',  1,  '/A',  NULL, 596,   '제품투입', '',   1,  '002', 'S', '165000', 'NV005'),
    (1,  8, 'FG-100',   '',  1,  '/A',  596, NULL,   '제품입고', '',   1,  '002', 'P', '165000', 'NV005'),
    -- today: an advance-stock resin lot, and record 002 (FG-200 on A01)
    (0,  1, 'RM-PP01',  '선진행재고-PP01', NULL, '', 300, NULL, '자재입고', 'IN', 0, '01', 'S', '073000', 'NV001'),
    (0,  2, 'FG-200',   '',  0,  '/A',  398, NULL,   '재공품추가', '', 0,  '002', 'S', '112000', 'NV005'),
    (0,  3, 'SF-200',   '',  3,  '/A',  NULL, 400,   '재공품소모', '', 0,  '002', 'S', '112000', 'NV005'),
    (0,  4, 'RM-CLIP',  'C', 30, '-01', NULL, 2400,  '재공품소모', '', 0,  '002', 'S', '112000', 'NV005'),
    (0,  5, 'FG-200',   '',  0,  '/A',  NULL, 398,   '제품투입', '',   0,  '002', 'S', '112000', 'NV005'),
    (0,  6, 'FG-200',   '',  0,  '/A',  398, NULL,   '제품입고', '',   0,  '002', 'P', '112000', 'NV005');

CREATE TEMP VIEW demo_movement AS
SELECT m.back, m.ord, m.ledger, m.product, m.ipgo, m.culgo, m.type, m.tm, m.usr,
       m.lot_pre || coalesce(l.ymd, '') || m.lot_suf AS lot_no,
       m.doc_pre || n.ymd || m.doc_no AS doc, r.d AS reg_date
FROM demo_move m
JOIN demo_day r ON r.n = m.back
JOIN demo_day n ON n.n = m.doc_back
LEFT JOIN demo_day l ON l.n = m.lot_back;

INSERT INTO S_PRODUCT_STORE (IPGO_NO, IPGO_NO_SUB, CULGO_NO, CULGO_NO_SUB, PRODUCT_CODE, IPGO_SU,
    CULGO_SU, CULGO_TYPE, lot_no, REG_DATE, last_date, last_time, user_id)
SELECT CASE WHEN ipgo IS NOT NULL THEN doc END, CASE WHEN ipgo IS NOT NULL THEN doc || '001' END,
       CASE WHEN culgo IS NOT NULL THEN doc END, CASE WHEN culgo IS NOT NULL THEN doc || '001' END,
       product, ipgo, culgo, type, lot_no, reg_date, reg_date, tm, usr
FROM demo_movement WHERE ledger = 'S'
ORDER BY back DESC, ord;

INSERT INTO P_PRODUCT_STORE (IPGO_NO, IPGO_NO_SUB, CULGO_NO, CULGO_NO_SUB, PRODUCT_CODE, IPGO_SU,
    CULGO_SU, CULGO_TYPE, lot_no, REG_DATE, last_date, last_time, user_id)
SELECT CASE WHEN ipgo IS NOT NULL THEN doc END, CASE WHEN ipgo IS NOT NULL THEN doc || '001' END,
       CASE WHEN culgo IS NOT NULL THEN doc END, CASE WHEN culgo IS NOT NULL THEN doc || '001' END,
       product, ipgo, culgo, type, lot_no, reg_date, reg_date, tm, usr
FROM demo_movement WHERE ledger = 'P'
ORDER BY back DESC, ord;

-- Balance after each movement, per product, in the order of the movement date and row number.
UPDATE S_PRODUCT_STORE SET JEGO_SU = (
    SELECT sum(coalesce(s.IPGO_SU, 0) - coalesce(s.CULGO_SU, 0)) FROM S_PRODUCT_STORE s
    WHERE s.PRODUCT_CODE = S_PRODUCT_STORE.PRODUCT_CODE
      AND (s.REG_DATE < S_PRODUCT_STORE.REG_DATE
           OR (s.REG_DATE = S_PRODUCT_STORE.REG_DATE AND s.idx <= S_PRODUCT_STORE.idx)));
UPDATE P_PRODUCT_STORE SET JEGO_SU = (
    SELECT sum(coalesce(s.IPGO_SU, 0) - coalesce(s.CULGO_SU, 0)) FROM P_PRODUCT_STORE s
    WHERE s.PRODUCT_CODE = P_PRODUCT_STORE.PRODUCT_CODE
      AND (s.REG_DATE < P_PRODUCT_STORE.REG_DATE
           OR (s.REG_DATE = P_PRODUCT_STORE.REG_DATE AND s.idx <= P_PRODUCT_STORE.idx)));

INSERT INTO P_PRODUCT_IPGO (ipgo_no, ipgo_no_sub, ipgo_date, product_code, lot_no, operation_no_sub,
    ipgo_su, palette_su, ipgo_price, ipgo_price_sum, bigo, employee_no, last_date, last_time, user_id)
SELECT IPGO_NO, IPGO_NO_SUB, REG_DATE, PRODUCT_CODE, lot_no, IPGO_NO_SUB, IPGO_SU, 0, 0, 0, '',
       user_id, last_date, last_time, user_id
FROM P_PRODUCT_STORE WHERE CULGO_TYPE = '제품입고' ORDER BY idx;

-- Lot genealogy of the finished records: which component lots went into their produced lot.
INSERT INTO S_LOT_HISTORY (ipgo_no_sub, ipgo_product_code, culgo_no_sub, culgo_product_code, lot_no,
    culgo_lot_no, process_code, equipment_code, reg_date)
SELECT p.Op_Seq_sub, p.Product_Code, '', s.PRODUCT_CODE, p.lot_no, s.lot_no, p.Process_Code,
       p.Equipment_Code, s.REG_DATE
FROM S_PRODUCT_STORE s
JOIN P_SANGSAN_MASTER p ON p.Op_Seq_sub = s.CULGO_NO_SUB
WHERE s.CULGO_TYPE = '재공품소모'
ORDER BY s.idx;

-- Released incoming-material lots; the newest clip lot is not released yet.
INSERT INTO M_MATERIAL_IPHA (product_code, lot_no, use_yn)
SELECT PRODUCT_CODE, lot_no, CASE WHEN PRODUCT_CODE = 'RM-CLIP' AND REG_DATE = (SELECT d FROM demo_day WHERE n = 4) THEN 0 ELSE 1 END
FROM S_PRODUCT_STORE WHERE CULGO_TYPE = '자재입고' ORDER BY idx;

-- Component lots the panel program links to the products running now.
INSERT INTO PANLE_S_LOT_HISTORY (H_product_code, S_product_code, lot_no)
SELECT 'RM-PP01', 'SF-100', '선진행재고-PP01'
UNION ALL SELECT 'RM-PP01', 'SF-100', 'M' || (SELECT ymd FROM demo_day WHERE n = 6) || '-PP'
UNION ALL SELECT 'RM-ABS01', 'SF-300', 'M' || (SELECT ymd FROM demo_day WHERE n = 15) || '-AB'
UNION ALL SELECT 'SF-100', 'FG-100', (SELECT ymd FROM demo_day WHERE n = 1) || '/A'
UNION ALL SELECT 'RM-CLIP', 'FG-100', 'C' || (SELECT ymd FROM demo_day WHERE n = 30) || '-01';

-- ---------------------------------------------------------------------------------------------
-- Inspections and moulding conditions
-- ---------------------------------------------------------------------------------------------

-- Inspection headers: complete ones of yesterday's finished records, and the first articles of
-- two running records (one of them on the night shift).
CREATE TEMP TABLE demo_inspection (
    back INTEGER, order_no TEXT, juya INTEGER, num_back INTEGER, num_no TEXT, done TEXT,
    articles INTEGER, tester TEXT, tm TEXT);
INSERT INTO demo_inspection VALUES
    (1, '001', 1, 1, '001', '1', 3, 'NV004', '171000'),
    (1, '002', 1, 1, '002', '1', 3, 'NV004', '163000'),
    (1, '003', 0, 1, '003', '0', 1, 'NV004', '203500'),
    (0, '001', 1, 0, '001', '0', 1, 'NV004', '083000'),
    (0, '003', 1, 0, '002', '1', 3, 'NV002', '111500');

INSERT INTO Q_CHOJUNGJONGTEST_RESULT (prod_no, seq, product_code, process_test_num, process_test_check,
    process_test_result, process_test_select, process_test_su, process_tester_id, lot_no,
    process_test_date, process_pass_su, process_bad_su, process_num, process_juya, bigo,
    last_date, last_time, user_id)
SELECT '', j.seq, j.product_code, s.process_test_num, i.done, '1', '0', CAST(j.order_qty AS TEXT),
       i.tester, '', d.d, CAST(j.order_qty AS TEXT), '0', n.ymd || i.num_no, i.juya, '',
       d.d, i.tm, i.tester
FROM demo_inspection i
JOIN demo_day d ON d.n = i.back
JOIN demo_day n ON n.n = i.num_back
JOIN B_JAKUPJISI_MASTER j ON j.seq = d.ymd || i.order_no || '001'
JOIN Q_CHOJUNGJONGTEST_STD s ON s.product_code = j.product_code AND s.reg_yn = '1';

-- Measured values: the middle of the limits (or a little above a lower limit) for numeric
-- items, "OK" for the others; later articles differ slightly.
INSERT INTO Q_CHOJUNGJONGTEST_RESULT_SUB (seq, process_test_num, process_test_num_sub, process_test_date,
    product_code, process_num, x1, x2, x3, x4, x5, x6, x7, x8, x9, process_check,
    process_test_result_sub, process_juya, contents_sub, last_date, last_time, user_id)
SELECT r.seq, r.process_test_num, t.process_test_num_sub, r.process_test_date, r.product_code,
       r.process_num,
       v.x1, CASE WHEN i.articles >= 2 THEN v.x2 ELSE '' END, CASE WHEN i.articles >= 3 THEN v.x3 ELSE '' END,
       '', '', '', '', '', '', '', '합격', r.process_juya, '', r.last_date, r.last_time, r.user_id
FROM demo_inspection i
JOIN demo_day n ON n.n = i.num_back
JOIN Q_CHOJUNGJONGTEST_RESULT r ON r.process_num = n.ymd || i.num_no AND r.process_juya = i.juya
JOIN Q_CHOJUNGJONGTEST_STD_SUB t ON t.process_test_num = r.process_test_num
JOIN (SELECT process_test_num_sub AS sub,
             CASE WHEN spec_min <> '' AND spec_max <> '' THEN printf('%g', round((spec_min + spec_max) / 2.0, 2))
                  WHEN spec_min <> '' THEN printf('%g', round(spec_min * 1.1, 1)) ELSE 'OK' END AS x1,
             CASE WHEN spec_min <> '' AND spec_max <> '' THEN printf('%g', round((3 * spec_min + 5 * spec_max) / 8.0, 2))
                  WHEN spec_min <> '' THEN printf('%g', round(spec_min * 1.14, 1)) ELSE 'OK' END AS x2,
             CASE WHEN spec_min <> '' AND spec_max <> '' THEN printf('%g', round((5 * spec_min + 3 * spec_max) / 8.0, 2))
                  WHEN spec_min <> '' THEN printf('%g', round(spec_min * 1.07, 1)) ELSE 'OK' END AS x3
      FROM Q_CHOJUNGJONGTEST_STD_SUB) v ON v.sub = t.process_test_num_sub
ORDER BY r.process_num, t.sortby;

-- Moulding conditions of the running and yesterday's moulding orders on M01.
INSERT INTO Q_MOLDTEST_RESULT (op_seq_sub, product_code, test_date,
    cylinder1, sacul1, speed1, mm1, cylinder2, sacul2, speed2, mm2, cylinder3, sacul3, speed3, mm3,
    cylinder4, sacul4, speed4, mm4, cylinder5, sacul5, speed5, mm5,
    time_s_ju, time_s_ya, time_n_ju, time_n_ya, time_h_ju, time_h_ya,
    cv_ju1, shot_ju1, gadong_ju1, cv_ya1, shot_ya1, gadong_ya1,
    cv_ju2, shot_ju2, gadong_ju2, cv_ya2, shot_ya2, gadong_ya2,
    cv_ju3, shot_ju3, gadong_ju3, cv_ya3, shot_ya3, gadong_ya3)
SELECT d.ymd || '001001', 'SF-100', d.d,
    235, 95, 65, 120, 230, 80, 50, 85, 225, 65, 35, 50,
    215, 50, 20, 25, 8.5, 40, NULL, 6,
    4.8, NULL, 32, NULL, 460, NULL,
    52.5, 410, 360, NULL, NULL, NULL,
    CASE WHEN d.n = 1 THEN 52.8 END, CASE WHEN d.n = 1 THEN 790 END, CASE WHEN d.n = 1 THEN 570 END, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL
FROM demo_day d WHERE d.n IN (1, 0) ORDER BY d.n DESC;

DROP VIEW demo_movement;
DROP TABLE demo_inspection;
DROP TABLE demo_move;
DROP TABLE demo_order;
DROP TABLE demo_day;
DROP TABLE demo_terminal;

RELEASE norva_demo;

-- Plant database of the NORVA shop-floor client, embedded (SQLite) edition.
--
-- One database file per plant site (MES_NORVA, MES_QOR, MES_TAMSE), all with these tables.
-- Conventions:
--   * Every text column uses the collation SQLSERVER_CI, which compares as the plant server's
--     case-insensitive collation does (letter case and trailing blanks ignored). The collation is
--     registered on the handle before this file runs (db::tsql::install).
--   * Codes, keys, lot numbers, dates ("yyyy-mm-dd") and times ("HH:MM", last-change times
--     "hhmmss") are texts; quantities, balances, counts and minutes are numbers (NUMERIC, so
--     that a quoted '12' is stored as the number 12 and whole numbers read back without ".0").
--   * `idx` columns are row numbers given by the database, increasing in insert order and never
--     reused (AUTOINCREMENT, as an identity column).
--   * Keys are declared where the client relies on them being unique; tables whose rows may
--     repeat (moulds per product, plan rows per month, defect codes per process) have none.
-- The global temporary table ##TEMP_REAL_LOT is not created here: another program creates it in
-- the attached database "tempdb" (layout in temp_real_lot.sql).

SAVEPOINT norva_schema;

-- ---------------------------------------------------------------------------------------------
-- Master data (maintained outside the client; read only by it)
-- ---------------------------------------------------------------------------------------------

-- Products, parts and materials (제품/부품/자재). `type` "완제품" marks a finished product, whose
-- production also posts finished-goods movements.
CREATE TABLE B_PRODUCT_MASTER (
    product_code        TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    PUMBUN              TEXT COLLATE SQLSERVER_CI,  -- part number (품번); base name of its picture file
    EONO                TEXT COLLATE SQLSERVER_CI,  -- revision, shown as Rev.No
    PRODUCT_NAME        TEXT COLLATE SQLSERVER_CI,  -- product name (품명)
    standard            TEXT COLLATE SQLSERVER_CI,  -- 규격: size or grade of the part
    car_code            TEXT COLLATE SQLSERVER_CI,  -- car model, B_CAR
    type                TEXT COLLATE SQLSERVER_CI,  -- product kind (제품구분): 완제품, 반제품, 원자재 ...
    product_type_code   TEXT COLLATE SQLSERVER_CI,  -- product type, B_PRODUCT_TYPE
    unit_code           TEXT COLLATE SQLSERVER_CI,  -- unit (단위), e.g. EA, KG
    abc                 TEXT COLLATE SQLSERVER_CI,  -- ABC class, B_ABC
    palette_ea          NUMERIC,                    -- pieces per container, printed on part tags
    culha_pumbun        TEXT COLLATE SQLSERVER_CI   -- customer's part number, printed on box labels
);
CREATE INDEX IX_B_PRODUCT_MASTER_car ON B_PRODUCT_MASTER (car_code);

-- Car models (차종) that products belong to.
CREATE TABLE B_CAR (
    car_code            TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    car_name            TEXT COLLATE SQLSERVER_CI
);

-- Product types; products without a registered type are left out of the defect history.
CREATE TABLE B_PRODUCT_TYPE (
    product_type_code   TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY
);

-- ABC classes of products; a scanned material whose class has no row here is not found.
CREATE TABLE B_ABC (
    abc                 TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY
);

-- Processes (공정).
CREATE TABLE B_PROCESS (
    process_code        TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    process_name        TEXT COLLATE SQLSERVER_CI
);

-- Equipment (설비) and the shop-floor PC that serves it: a terminal lists the equipment whose
-- `ipaddress` equals its own IPv4 address, compared exactly as text.
CREATE TABLE B_EQUIPMENT (
    equipment_code      TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    equipment_name      TEXT COLLATE SQLSERVER_CI,
    ipaddress           TEXT COLLATE SQLSERVER_CI,  -- address of the PC beside the equipment
    ip_address          TEXT COLLATE SQLSERVER_CI,  -- second address column of the unused equipment-by-process buttons
    process_code        TEXT COLLATE SQLSERVER_CI,  -- process of the equipment, B_PROCESS
    img_ip              TEXT COLLATE SQLSERVER_CI,  -- address of the PC that shows the running part's picture
    Monitor             TEXT COLLATE SQLSERVER_CI   -- '2': that PC shows this equipment's pictures
);
CREATE INDEX IX_B_EQUIPMENT_ipaddress ON B_EQUIPMENT (ipaddress);
CREATE INDEX IX_B_EQUIPMENT_img_ip ON B_EQUIPMENT (img_ip);

-- Which products a process makes on which equipment; one row per product of an equipment and
-- process pair.
CREATE TABLE B_EQUIPMENT_TIME (
    equipment_code      TEXT COLLATE SQLSERVER_CI,
    process_code        TEXT COLLATE SQLSERVER_CI,
    product_code        TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_B_EQUIPMENT_TIME_equipment ON B_EQUIPMENT_TIME (equipment_code, process_code);
CREATE INDEX IX_B_EQUIPMENT_TIME_process ON B_EQUIPMENT_TIME (process_code, equipment_code);

-- Containers (용기/팔레트) a work order may name.
CREATE TABLE B_PALETTE (
    palette_code        TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY
);

-- Moulds (금형) of products. A product may have several moulds and a mould number may serve
-- several products, so the table has no key.
CREATE TABLE B_METALLIC (
    mold_no             TEXT COLLATE SQLSERVER_CI,
    product_code        TEXT COLLATE SQLSERVER_CI,
    Metallic_Type_Code  TEXT COLLATE SQLSERVER_CI   -- mould type, B_METALLIC_TYPE
);
CREATE INDEX IX_B_METALLIC_product ON B_METALLIC (product_code);
CREATE INDEX IX_B_METALLIC_mold ON B_METALLIC (mold_no);

-- Mould types with their check interval in shots (점검타수).
CREATE TABLE B_METALLIC_TYPE (
    Metallic_Type_Code  TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    Test_Su             NUMERIC
);

-- Repairs of moulds; the shots of a mould are counted from its latest repair.
CREATE TABLE B_METALLIC_REPAIR (
    mold_no             TEXT COLLATE SQLSERVER_CI,
    product_code        TEXT COLLATE SQLSERVER_CI,
    repair_date         TEXT COLLATE SQLSERVER_CI   -- "yyyy-mm-dd"
);
CREATE INDEX IX_B_METALLIC_REPAIR_mold ON B_METALLIC_REPAIR (mold_no, product_code);

-- Bill-of-materials nodes (BOM). The components of a product are the products of the nodes
-- whose parent (`high_bom_code`) is a node of that product.
CREATE TABLE B_BOM (
    bom_code            TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    high_bom_code       TEXT COLLATE SQLSERVER_CI,  -- bom_code of the parent node
    product_code        TEXT COLLATE SQLSERVER_CI,
    usage               NUMERIC                     -- quantity per piece of the parent's product
);
CREATE INDEX IX_B_BOM_product ON B_BOM (product_code);
CREATE INDEX IX_B_BOM_parent ON B_BOM (high_bom_code);

-- Defect codes (부적합/불량).
CREATE TABLE B_PROCESSBAD (
    ProcessBad_code     TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    PROCESSBAD_NAME     TEXT COLLATE SQLSERVER_CI
);

-- Defect codes offered for a process; one row per registration.
CREATE TABLE B_PROCESSBAD1 (
    processbad_code     TEXT COLLATE SQLSERVER_CI,
    process_code        TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_B_PROCESSBAD1_process ON B_PROCESSBAD1 (process_code, processbad_code);

-- Downtime codes (비가동) of the plant.
CREATE TABLE B_BIGADONG (
    bigadong_code       TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    bigadong_name       TEXT COLLATE SQLSERVER_CI
);

-- Monthly production plan: one row per product and month ("yyyy-mm"), one planned quantity
-- per day of the month (day_1 to day_31).
CREATE TABLE S_PRODUCTIONPLAN_TOTAL (
    product_code        TEXT COLLATE SQLSERVER_CI,
    productionplan_month TEXT COLLATE SQLSERVER_CI,
    day_1  NUMERIC, day_2  NUMERIC, day_3  NUMERIC, day_4  NUMERIC, day_5  NUMERIC,
    day_6  NUMERIC, day_7  NUMERIC, day_8  NUMERIC, day_9  NUMERIC, day_10 NUMERIC,
    day_11 NUMERIC, day_12 NUMERIC, day_13 NUMERIC, day_14 NUMERIC, day_15 NUMERIC,
    day_16 NUMERIC, day_17 NUMERIC, day_18 NUMERIC, day_19 NUMERIC, day_20 NUMERIC,
    day_21 NUMERIC, day_22 NUMERIC, day_23 NUMERIC, day_24 NUMERIC, day_25 NUMERIC,
    day_26 NUMERIC, day_27 NUMERIC, day_28 NUMERIC, day_29 NUMERIC, day_30 NUMERIC,
    day_31 NUMERIC
);
CREATE INDEX IX_S_PRODUCTIONPLAN_TOTAL_month ON S_PRODUCTIONPLAN_TOTAL (productionplan_month, product_code);

-- Incoming-material lots (자재입하); only lots with `use_yn` 1 are released for use.
CREATE TABLE M_MATERIAL_IPHA (
    product_code        TEXT COLLATE SQLSERVER_CI,
    lot_no              TEXT COLLATE SQLSERVER_CI,
    use_yn              NUMERIC
);
CREATE INDEX IX_M_MATERIAL_IPHA_lot ON M_MATERIAL_IPHA (product_code, lot_no);

-- Employees (사원): workers, inspectors and users. `employee_no` is the member code of the
-- login; `pwd` is compared as stored; `emp_power` holds letter/digit permission pairs (A2B1...).
CREATE TABLE B_EMPLOYEE (
    idx                 INTEGER PRIMARY KEY AUTOINCREMENT,
    employee_no         TEXT COLLATE SQLSERVER_CI NOT NULL UNIQUE,
    employee_name       TEXT COLLATE SQLSERVER_CI,
    pwd                 TEXT COLLATE SQLSERVER_CI,
    emp_power           TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_B_EMPLOYEE_name ON B_EMPLOYEE (employee_name);

-- Inspection item types (유형).
CREATE TABLE B_TESTLIST_TYPE (
    testlist_type_code  TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    testlist_type_name  TEXT COLLATE SQLSERVER_CI
);

-- Inspection item kinds (검사항목).
CREATE TABLE B_TESTLIST (
    testlist_code       TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    testlist_name       TEXT COLLATE SQLSERVER_CI,
    testlist_type_code  TEXT COLLATE SQLSERVER_CI   -- B_TESTLIST_TYPE
);

-- Inspection standards (기준서) of products; `reg_yn` '1' marks the standard in force, `path`
-- the product picture on the picture file share.
CREATE TABLE Q_CHOJUNGJONGTEST_STD (
    process_test_num    TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    product_code        TEXT COLLATE SQLSERVER_CI,
    reg_yn              TEXT COLLATE SQLSERVER_CI,
    path                TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_Q_CHOJUNGJONGTEST_STD_product ON Q_CHOJUNGJONGTEST_STD (product_code, reg_yn);

-- Items of an inspection standard. A limit (`spec_min`, `spec_max`) counts only when its text
-- reads as a number; an item without numeric limits is judged OK/NG.
CREATE TABLE Q_CHOJUNGJONGTEST_STD_SUB (
    process_test_num    TEXT COLLATE SQLSERVER_CI,  -- the standard
    process_test_num_sub TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    testlist_code       TEXT COLLATE SQLSERVER_CI,  -- B_TESTLIST
    spec_std            TEXT COLLATE SQLSERVER_CI,  -- requirement (기준), may span lines
    spec_min            TEXT COLLATE SQLSERVER_CI,
    spec_max            TEXT COLLATE SQLSERVER_CI,
    spec_unit           TEXT COLLATE SQLSERVER_CI,
    process_test_gu     TEXT COLLATE SQLSERVER_CI,  -- gauge (검사구)
    process_siryo_su    TEXT COLLATE SQLSERVER_CI,  -- number of samples (시료수)
    sortby              NUMERIC                     -- display order
);
CREATE INDEX IX_Q_CHOJUNGJONGTEST_STD_SUB_std ON Q_CHOJUNGJONGTEST_STD_SUB (process_test_num, sortby);

-- Customers (거래처).
CREATE TABLE B_CUSTOMER (
    customer_code       TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    customer_name       TEXT COLLATE SQLSERVER_CI
);

-- Sales-order lines (수주); `fin` 0 while a line is open.
CREATE TABLE P_PRODUCT_SUJU (
    Order_no            TEXT COLLATE SQLSERVER_CI,  -- sales-order number
    No                  TEXT COLLATE SQLSERVER_CI,  -- line within the order
    customer_code       TEXT COLLATE SQLSERVER_CI,
    product_code        TEXT COLLATE SQLSERVER_CI,
    Order_Date          TEXT COLLATE SQLSERVER_CI,  -- received (접수일자), "yyyy-mm-dd"
    Demand_date         TEXT COLLATE SQLSERVER_CI,  -- delivery date asked (요청일자), "yyyy-mm-dd"
    Demand_su           NUMERIC,
    Nabpum_su           NUMERIC,                    -- delivered
    fin                 NUMERIC,
    bigo                TEXT COLLATE SQLSERVER_CI,
    last_date           TEXT COLLATE SQLSERVER_CI,  -- registered
    user_id             TEXT COLLATE SQLSERVER_CI   -- registering employee, B_EMPLOYEE.employee_no
);
CREATE INDEX IX_P_PRODUCT_SUJU_open ON P_PRODUCT_SUJU (fin, Order_Date);

-- Issued box-label barcode serials: the date as yyyymmdd and a four-digit running number.
CREATE TABLE S_BARCODE (
    barcode_seq         TEXT COLLATE SQLSERVER_CI,
    p_date              TEXT COLLATE SQLSERVER_CI   -- "yyyy-mm-dd"
);
CREATE INDEX IX_S_BARCODE_date ON S_BARCODE (p_date);

-- ---------------------------------------------------------------------------------------------
-- Work orders, production records and stock (written by the production screens)
-- ---------------------------------------------------------------------------------------------

-- Work orders (작업지시). `prod_no` is the registration date as yyyymmdd and a three-digit running
-- number of that date, `seq` (the key) is `prod_no` followed by "001". `end_yn`: '1' not
-- started (미완료), '2' running (진행중), '3' finished (완료). `Juya_Gubun`: '1' or none day
-- shift (주간), '0' night shift (야간).
CREATE TABLE B_JAKUPJISI_MASTER (
    prod_no             TEXT COLLATE SQLSERVER_CI,
    seq                 TEXT COLLATE SQLSERVER_CI NOT NULL UNIQUE,
    process_code        TEXT COLLATE SQLSERVER_CI,
    jisi_date           TEXT COLLATE SQLSERVER_CI,  -- order date (지시일자), "yyyy-mm-dd"
    equipment_code      TEXT COLLATE SQLSERVER_CI,
    cproduct_code       TEXT COLLATE SQLSERVER_CI,
    product_code        TEXT COLLATE SQLSERVER_CI,
    pumbun              TEXT COLLATE SQLSERVER_CI,
    palette_code        TEXT COLLATE SQLSERVER_CI,
    Plan_Qty            NUMERIC,
    order_qty           NUMERIC,                    -- ordered quantity (지시수량)
    Qty                 NUMERIC,                    -- good quantity of the latest save
    Bad_Qty             NUMERIC,                    -- defective quantity of the latest save
    end_yn              TEXT COLLATE SQLSERVER_CI,
    employee_Su         NUMERIC,                    -- crew size (작업인원)
    employee            TEXT COLLATE SQLSERVER_CI,
    employee_No         TEXT COLLATE SQLSERVER_CI,  -- worker or worker group, B_EMPLOYEE.employee_no
    Bom_Code            TEXT COLLATE SQLSERVER_CI,
    Juya_Gubun          TEXT COLLATE SQLSERVER_CI,
    jisi_time           TEXT COLLATE SQLSERVER_CI,
    sunbun              TEXT COLLATE SQLSERVER_CI,
    Real_Jakup          TEXT COLLATE SQLSERVER_CI,  -- '1': the picture loader shows its part
    last_date           TEXT COLLATE SQLSERVER_CI,
    last_time           TEXT COLLATE SQLSERVER_CI,
    user_id             TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_B_JAKUPJISI_MASTER_date ON B_JAKUPJISI_MASTER (jisi_date, end_yn);
CREATE INDEX IX_B_JAKUPJISI_MASTER_status ON B_JAKUPJISI_MASTER (end_yn, equipment_code);
CREATE INDEX IX_B_JAKUPJISI_MASTER_equipment ON B_JAKUPJISI_MASTER (equipment_code, end_yn);
CREATE INDEX IX_B_JAKUPJISI_MASTER_prod_no ON B_JAKUPJISI_MASTER (prod_no);

-- Production records (생산실적): one run of a work order on an equipment. `OP_SEQ` is the order
-- date as yyyymmdd and a three-digit running number of that date, `op_seq_sub` (the key) is
-- `OP_SEQ` followed by "001". `lot_no` is the produced lot, absent until the first save.
CREATE TABLE P_SANGSAN_MASTER (
    idx                 INTEGER PRIMARY KEY AUTOINCREMENT,
    Prod_no             TEXT COLLATE SQLSERVER_CI,
    Seq                 TEXT COLLATE SQLSERVER_CI,  -- work order, B_JAKUPJISI_MASTER.seq
    Op_Seq              TEXT COLLATE SQLSERVER_CI,
    Op_Seq_sub          TEXT COLLATE SQLSERVER_CI NOT NULL UNIQUE,
    Process_Code        TEXT COLLATE SQLSERVER_CI,
    Equipment_Code      TEXT COLLATE SQLSERVER_CI,
    Product_Code        TEXT COLLATE SQLSERVER_CI,
    JisiQty             NUMERIC,                    -- ordered quantity at the start
    Qty                 NUMERIC,                    -- good quantity
    Bad_Qty             NUMERIC,                    -- defective quantity
    Sdate               TEXT COLLATE SQLSERVER_CI,
    Edate               TEXT COLLATE SQLSERVER_CI,
    Stime               TEXT COLLATE SQLSERVER_CI,  -- "HH:MM"
    Etime               TEXT COLLATE SQLSERVER_CI,  -- "HH:MM"
    Min                 NUMERIC,                    -- working minutes
    JISI_DATE           TEXT COLLATE SQLSERVER_CI,  -- order date
    jakup_Date          TEXT COLLATE SQLSERVER_CI,  -- order date again: the work date of the record
    employee_Su         NUMERIC,                    -- crew size
    employee_No         TEXT COLLATE SQLSERVER_CI,  -- worker
    Last_date           TEXT COLLATE SQLSERVER_CI,
    Last_time           TEXT COLLATE SQLSERVER_CI,  -- "hhmmss"
    User_id             TEXT COLLATE SQLSERVER_CI,
    lot_no              TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_P_SANGSAN_MASTER_seq ON P_SANGSAN_MASTER (Seq);
CREATE INDEX IX_P_SANGSAN_MASTER_op_seq ON P_SANGSAN_MASTER (Op_Seq);
CREATE INDEX IX_P_SANGSAN_MASTER_jisi_date ON P_SANGSAN_MASTER (JISI_DATE);
CREATE INDEX IX_P_SANGSAN_MASTER_jakup_date ON P_SANGSAN_MASTER (jakup_Date, Product_Code);
CREATE INDEX IX_P_SANGSAN_MASTER_equipment ON P_SANGSAN_MASTER (Equipment_Code);

-- Defect quantities of a production record, one row per defect code. `Op_seq` is the first 11
-- characters of the record key.
CREATE TABLE P_BADQTY (
    idx                 INTEGER PRIMARY KEY AUTOINCREMENT,
    Prod_No             TEXT COLLATE SQLSERVER_CI,
    Seq                 TEXT COLLATE SQLSERVER_CI,
    Op_seq              TEXT COLLATE SQLSERVER_CI,
    Op_seq_sub          TEXT COLLATE SQLSERVER_CI,  -- production record, P_SANGSAN_MASTER.op_seq_sub
    ProcessBad_code     TEXT COLLATE SQLSERVER_CI,
    Bad_Qty             NUMERIC,
    Process_Code        TEXT COLLATE SQLSERVER_CI,
    EquipMent_Code      TEXT COLLATE SQLSERVER_CI,
    Bigo                TEXT COLLATE SQLSERVER_CI,  -- remark
    Product_code        TEXT COLLATE SQLSERVER_CI,
    Employee_no         TEXT COLLATE SQLSERVER_CI,
    Last_Date           TEXT COLLATE SQLSERVER_CI,
    Last_Time           TEXT COLLATE SQLSERVER_CI,
    User_Id             TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_P_BADQTY_record ON P_BADQTY (Op_seq_sub, ProcessBad_code);

-- Downtime entries of a production record: minutes per downtime code, or an entry opened by
-- the equipment-stop button (start date and time) and closed by its end (end date, time and
-- minutes).
CREATE TABLE P_BIGADONG (
    idx                 INTEGER PRIMARY KEY AUTOINCREMENT,
    Prod_No             TEXT COLLATE SQLSERVER_CI,
    Seq                 TEXT COLLATE SQLSERVER_CI,
    Op_seq              TEXT COLLATE SQLSERVER_CI,
    Op_seq_sub          TEXT COLLATE SQLSERVER_CI,  -- production record
    Bigadong_Code       TEXT COLLATE SQLSERVER_CI,  -- empty in an entry of the stop button
    employee_su         TEXT COLLATE SQLSERVER_CI,  -- crew size as text
    Min                 NUMERIC,                    -- minutes; none while an entry is open
    EquipMent_Code      TEXT COLLATE SQLSERVER_CI,
    Bigo                TEXT COLLATE SQLSERVER_CI,
    Biga_date           TEXT COLLATE SQLSERVER_CI,  -- day the entry counts for
    Sdate               TEXT COLLATE SQLSERVER_CI,
    Stime               TEXT COLLATE SQLSERVER_CI,  -- "HH:MM"
    Edate               TEXT COLLATE SQLSERVER_CI,
    Etime               TEXT COLLATE SQLSERVER_CI,  -- "HH:MM"
    Last_Date           TEXT COLLATE SQLSERVER_CI,
    Last_Time           TEXT COLLATE SQLSERVER_CI,
    User_Id             TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_P_BIGADONG_record ON P_BIGADONG (Op_seq_sub, Bigadong_Code);
CREATE INDEX IX_P_BIGADONG_date ON P_BIGADONG (Biga_date);
CREATE INDEX IX_P_BIGADONG_equipment ON P_BIGADONG (EquipMent_Code, Op_seq_sub);

-- Mould shots posted by each save of a production record (good plus defective count).
CREATE TABLE B_METALLIC_COUNT (
    Op_Seq_sub          TEXT COLLATE SQLSERVER_CI,
    mold_no             TEXT COLLATE SQLSERVER_CI,
    Product_Code        TEXT COLLATE SQLSERVER_CI,
    Qty                 NUMERIC,                    -- shots
    jakup_Date          TEXT COLLATE SQLSERVER_CI,  -- date of the save
    Last_date           TEXT COLLATE SQLSERVER_CI,
    Last_time           TEXT COLLATE SQLSERVER_CI,
    User_id             TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_B_METALLIC_COUNT_mold ON B_METALLIC_COUNT (mold_no, Product_Code, jakup_Date);

-- Live downtime flag of each equipment, set at downtime start ('TRUE') and end ('FALSE').
CREATE TABLE REAL_TIME (
    equipment_code      TEXT COLLATE SQLSERVER_CI NOT NULL PRIMARY KEY,
    bigadong            TEXT COLLATE SQLSERVER_CI,
    work_time           TEXT COLLATE SQLSERVER_CI   -- server time of the last change
);

-- Work-in-process and material ledger (재공/자재 수불): one row per movement of a product lot.
-- Receipts fill IPGO_*, issues CULGO_*; `JEGO_SU` is the product's balance after the row in the
-- order of REG_DATE, then idx. Movement types of the client: 재공품추가, 재공품소모, 제품투입.
CREATE TABLE S_PRODUCT_STORE (
    idx                 INTEGER PRIMARY KEY AUTOINCREMENT,
    IPGO_NO             TEXT COLLATE SQLSERVER_CI,
    IPGO_NO_SUB         TEXT COLLATE SQLSERVER_CI,
    CULGO_NO            TEXT COLLATE SQLSERVER_CI,
    CULGO_NO_SUB        TEXT COLLATE SQLSERVER_CI,
    PRODUCT_CODE        TEXT COLLATE SQLSERVER_CI,
    IPGO_SU             NUMERIC,
    CULGO_SU            NUMERIC,
    CULGO_TYPE          TEXT COLLATE SQLSERVER_CI,
    lot_no              TEXT COLLATE SQLSERVER_CI,
    JEGO_SU             NUMERIC,
    REG_DATE            TEXT COLLATE SQLSERVER_CI,  -- movement date
    last_date           TEXT COLLATE SQLSERVER_CI,
    last_time           TEXT COLLATE SQLSERVER_CI,
    user_id             TEXT COLLATE SQLSERVER_CI
);
-- the lot stock (receipts less issues per lot up to a day) is read from this index alone
CREATE INDEX IX_S_PRODUCT_STORE_lot ON S_PRODUCT_STORE (PRODUCT_CODE, lot_no, REG_DATE, IPGO_SU, CULGO_SU);
CREATE INDEX IX_S_PRODUCT_STORE_date ON S_PRODUCT_STORE (PRODUCT_CODE, REG_DATE);
-- what a production record drew of a component (a lowered count gives it back to those lots)
CREATE INDEX IX_S_PRODUCT_STORE_issue ON S_PRODUCT_STORE (CULGO_NO_SUB, PRODUCT_CODE, lot_no);

-- Receipts and issues of every (product, lot) over the whole ledger, kept by the database itself
-- for every program that writes S_PRODUCT_STORE (on the plant's SQL Server the indexed view of
-- db/sqlserver/lot_totals.sql). The stock of a lot up to a day is its totals less the few rows
-- dated after that day, so the lot look-up reads the lots in stock, not the product's history.
-- A missing lot number (NULL) is a lot of its own, as GROUP BY makes it; a (product, lot) whose
-- last row has gone is dropped.
-- Fractions are held as doubles: each total is rounded to 9 places as it changes, so a lot whose
-- receipts and issues cancel (25 - 17.4 - 7.6) stands at 0, never at 3.6e-15 in stock.
CREATE TABLE S_PRODUCT_STORE_LOT (
    PRODUCT_CODE        TEXT COLLATE SQLSERVER_CI,
    lot_no              TEXT COLLATE SQLSERVER_CI,
    IPGO_SU             NUMERIC NOT NULL DEFAULT 0,  -- receipts, a missing quantity counted 0
    CULGO_SU            NUMERIC NOT NULL DEFAULT 0,  -- issues
    STOCK               NUMERIC NOT NULL DEFAULT 0,  -- IPGO_SU - CULGO_SU
    ROW_COUNT           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_S_PRODUCT_STORE_LOT_lot ON S_PRODUCT_STORE_LOT (PRODUCT_CODE, lot_no);
CREATE INDEX IX_S_PRODUCT_STORE_LOT_stock ON S_PRODUCT_STORE_LOT (PRODUCT_CODE, STOCK);
CREATE TRIGGER TR_S_PRODUCT_STORE_LOT_insert AFTER INSERT ON S_PRODUCT_STORE
BEGIN
    INSERT INTO S_PRODUCT_STORE_LOT (PRODUCT_CODE, lot_no)
    SELECT NEW.PRODUCT_CODE, NEW.lot_no
    WHERE NOT EXISTS (SELECT 1 FROM S_PRODUCT_STORE_LOT t WHERE t.PRODUCT_CODE IS NEW.PRODUCT_CODE AND t.lot_no IS NEW.lot_no);
    UPDATE S_PRODUCT_STORE_LOT
    SET IPGO_SU = round(IPGO_SU + coalesce(NEW.IPGO_SU, 0), 9), CULGO_SU = round(CULGO_SU + coalesce(NEW.CULGO_SU, 0), 9),
        STOCK = round(STOCK + coalesce(NEW.IPGO_SU, 0) - coalesce(NEW.CULGO_SU, 0), 9), ROW_COUNT = ROW_COUNT + 1
    WHERE PRODUCT_CODE IS NEW.PRODUCT_CODE AND lot_no IS NEW.lot_no;
END;
CREATE TRIGGER TR_S_PRODUCT_STORE_LOT_delete AFTER DELETE ON S_PRODUCT_STORE
BEGIN
    UPDATE S_PRODUCT_STORE_LOT
    SET IPGO_SU = round(IPGO_SU - coalesce(OLD.IPGO_SU, 0), 9), CULGO_SU = round(CULGO_SU - coalesce(OLD.CULGO_SU, 0), 9),
        STOCK = round(STOCK - coalesce(OLD.IPGO_SU, 0) + coalesce(OLD.CULGO_SU, 0), 9), ROW_COUNT = ROW_COUNT - 1
    WHERE PRODUCT_CODE IS OLD.PRODUCT_CODE AND lot_no IS OLD.lot_no;
    DELETE FROM S_PRODUCT_STORE_LOT WHERE PRODUCT_CODE IS OLD.PRODUCT_CODE AND lot_no IS OLD.lot_no AND ROW_COUNT <= 0;
END;
-- The balance shifts of a posting change only JEGO_SU and do not run this one.
CREATE TRIGGER TR_S_PRODUCT_STORE_LOT_update AFTER UPDATE OF PRODUCT_CODE, lot_no, IPGO_SU, CULGO_SU ON S_PRODUCT_STORE
BEGIN
    UPDATE S_PRODUCT_STORE_LOT
    SET IPGO_SU = round(IPGO_SU - coalesce(OLD.IPGO_SU, 0), 9), CULGO_SU = round(CULGO_SU - coalesce(OLD.CULGO_SU, 0), 9),
        STOCK = round(STOCK - coalesce(OLD.IPGO_SU, 0) + coalesce(OLD.CULGO_SU, 0), 9), ROW_COUNT = ROW_COUNT - 1
    WHERE PRODUCT_CODE IS OLD.PRODUCT_CODE AND lot_no IS OLD.lot_no;
    DELETE FROM S_PRODUCT_STORE_LOT WHERE PRODUCT_CODE IS OLD.PRODUCT_CODE AND lot_no IS OLD.lot_no AND ROW_COUNT <= 0;
    INSERT INTO S_PRODUCT_STORE_LOT (PRODUCT_CODE, lot_no)
    SELECT NEW.PRODUCT_CODE, NEW.lot_no
    WHERE NOT EXISTS (SELECT 1 FROM S_PRODUCT_STORE_LOT t WHERE t.PRODUCT_CODE IS NEW.PRODUCT_CODE AND t.lot_no IS NEW.lot_no);
    UPDATE S_PRODUCT_STORE_LOT
    SET IPGO_SU = round(IPGO_SU + coalesce(NEW.IPGO_SU, 0), 9), CULGO_SU = round(CULGO_SU + coalesce(NEW.CULGO_SU, 0), 9),
        STOCK = round(STOCK + coalesce(NEW.IPGO_SU, 0) - coalesce(NEW.CULGO_SU, 0), 9), ROW_COUNT = ROW_COUNT + 1
    WHERE PRODUCT_CODE IS NEW.PRODUCT_CODE AND lot_no IS NEW.lot_no;
END;

-- Finished-goods ledger (제품 수불), kept as S_PRODUCT_STORE is; the client writes its receipts
-- (제품입고), shipments are issued by other programs.
CREATE TABLE P_PRODUCT_STORE (
    idx                 INTEGER PRIMARY KEY AUTOINCREMENT,
    IPGO_NO             TEXT COLLATE SQLSERVER_CI,
    IPGO_NO_SUB         TEXT COLLATE SQLSERVER_CI,
    CULGO_NO            TEXT COLLATE SQLSERVER_CI,
    CULGO_NO_SUB        TEXT COLLATE SQLSERVER_CI,
    PRODUCT_CODE        TEXT COLLATE SQLSERVER_CI,
    IPGO_SU             NUMERIC,
    CULGO_SU            NUMERIC,
    CULGO_TYPE          TEXT COLLATE SQLSERVER_CI,
    lot_no              TEXT COLLATE SQLSERVER_CI,
    JEGO_SU             NUMERIC,
    REG_DATE            TEXT COLLATE SQLSERVER_CI,
    last_date           TEXT COLLATE SQLSERVER_CI,
    last_time           TEXT COLLATE SQLSERVER_CI,
    user_id             TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_P_PRODUCT_STORE_lot ON P_PRODUCT_STORE (PRODUCT_CODE, lot_no, REG_DATE);
CREATE INDEX IX_P_PRODUCT_STORE_date ON P_PRODUCT_STORE (PRODUCT_CODE, REG_DATE);

-- Finished-goods receipts (제품입고) from production records.
CREATE TABLE P_PRODUCT_IPGO (
    ipgo_no             TEXT COLLATE SQLSERVER_CI,  -- record number OP_SEQ
    ipgo_no_sub         TEXT COLLATE SQLSERVER_CI,  -- record key
    ipgo_date           TEXT COLLATE SQLSERVER_CI,
    product_code        TEXT COLLATE SQLSERVER_CI,
    lot_no              TEXT COLLATE SQLSERVER_CI,
    operation_no_sub    TEXT COLLATE SQLSERVER_CI,
    ipgo_su             NUMERIC,
    palette_su          NUMERIC,
    ipgo_price          NUMERIC,
    ipgo_price_sum      NUMERIC,
    bigo                TEXT COLLATE SQLSERVER_CI,
    employee_no         TEXT COLLATE SQLSERVER_CI,
    last_date           TEXT COLLATE SQLSERVER_CI,
    last_time           TEXT COLLATE SQLSERVER_CI,
    user_id             TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_P_PRODUCT_IPGO_record ON P_PRODUCT_IPGO (ipgo_no_sub);
CREATE INDEX IX_P_PRODUCT_IPGO_product ON P_PRODUCT_IPGO (product_code, lot_no, ipgo_date);

-- Lot genealogy: one row per component lot used by a production record.
CREATE TABLE S_LOT_HISTORY (
    ipgo_no_sub         TEXT COLLATE SQLSERVER_CI,  -- production record
    ipgo_product_code   TEXT COLLATE SQLSERVER_CI,  -- produced product
    culgo_no_sub        TEXT COLLATE SQLSERVER_CI,
    culgo_product_code  TEXT COLLATE SQLSERVER_CI,  -- component
    lot_no              TEXT COLLATE SQLSERVER_CI,  -- produced lot
    culgo_lot_no        TEXT COLLATE SQLSERVER_CI,  -- component lot
    process_code        TEXT COLLATE SQLSERVER_CI,
    equipment_code      TEXT COLLATE SQLSERVER_CI,
    reg_date            TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_S_LOT_HISTORY_record ON S_LOT_HISTORY (ipgo_no_sub);
CREATE INDEX IX_S_LOT_HISTORY_lot ON S_LOT_HISTORY (ipgo_product_code, lot_no);
CREATE INDEX IX_S_LOT_HISTORY_component ON S_LOT_HISTORY (culgo_product_code, culgo_lot_no);

-- Links between a component lot and the product it is put into, kept by the panel program.
CREATE TABLE PANLE_S_LOT_HISTORY (
    H_product_code      TEXT COLLATE SQLSERVER_CI,  -- component
    S_product_code      TEXT COLLATE SQLSERVER_CI,  -- produced product
    lot_no              TEXT COLLATE SQLSERVER_CI   -- component lot
);
CREATE INDEX IX_PANLE_S_LOT_HISTORY_link ON PANLE_S_LOT_HISTORY (H_product_code, S_product_code, lot_no);

-- ---------------------------------------------------------------------------------------------
-- Inspection results (written by the inspection screens)
-- ---------------------------------------------------------------------------------------------

-- First/middle/last-article inspections (초중종검사), one header per work order, product and
-- shift (`process_juya` 1 day, 0 night). `process_num` is the test date as yyyymmdd and a
-- three-digit running number; the day and night inspection of one work order share it.
CREATE TABLE Q_CHOJUNGJONGTEST_RESULT (
    prod_no             TEXT COLLATE SQLSERVER_CI,
    seq                 TEXT COLLATE SQLSERVER_CI,  -- work order
    product_code        TEXT COLLATE SQLSERVER_CI,
    process_test_num    TEXT COLLATE SQLSERVER_CI,  -- inspection standard
    process_test_check  TEXT COLLATE SQLSERVER_CI,  -- '1' input complete
    process_test_result TEXT COLLATE SQLSERVER_CI,  -- '1' pass, '0' fail
    process_test_select TEXT COLLATE SQLSERVER_CI,
    process_test_su     TEXT COLLATE SQLSERVER_CI,  -- inspected quantity
    process_tester_id   TEXT COLLATE SQLSERVER_CI,  -- inspector, B_EMPLOYEE.employee_no
    lot_no              TEXT COLLATE SQLSERVER_CI,
    process_test_date   TEXT COLLATE SQLSERVER_CI,
    process_pass_su     TEXT COLLATE SQLSERVER_CI,
    process_bad_su      TEXT COLLATE SQLSERVER_CI,
    process_num         TEXT COLLATE SQLSERVER_CI,
    process_juya        INTEGER,
    bigo                TEXT COLLATE SQLSERVER_CI,
    last_date           TEXT COLLATE SQLSERVER_CI,
    last_time           TEXT COLLATE SQLSERVER_CI,
    user_id             TEXT COLLATE SQLSERVER_CI,
    UNIQUE (seq, product_code, process_juya),
    UNIQUE (process_num, process_juya)
);
CREATE INDEX IX_Q_CHOJUNGJONGTEST_RESULT_date ON Q_CHOJUNGJONGTEST_RESULT (process_test_date);

-- Values of one item of an inspection: x1 first article (초물), x2 middle (중물), x3 last (종물).
CREATE TABLE Q_CHOJUNGJONGTEST_RESULT_SUB (
    seq                 TEXT COLLATE SQLSERVER_CI,
    process_test_num    TEXT COLLATE SQLSERVER_CI,
    process_test_num_sub TEXT COLLATE SQLSERVER_CI, -- standard item
    process_test_date   TEXT COLLATE SQLSERVER_CI,
    product_code        TEXT COLLATE SQLSERVER_CI,
    process_num         TEXT COLLATE SQLSERVER_CI,
    x1 TEXT COLLATE SQLSERVER_CI, x2 TEXT COLLATE SQLSERVER_CI, x3 TEXT COLLATE SQLSERVER_CI,
    x4 TEXT COLLATE SQLSERVER_CI, x5 TEXT COLLATE SQLSERVER_CI, x6 TEXT COLLATE SQLSERVER_CI,
    x7 TEXT COLLATE SQLSERVER_CI, x8 TEXT COLLATE SQLSERVER_CI, x9 TEXT COLLATE SQLSERVER_CI,
    process_check       TEXT COLLATE SQLSERVER_CI,
    process_test_result_sub TEXT COLLATE SQLSERVER_CI, -- 합격, 불합격 or empty
    process_juya        INTEGER,
    contents_sub        TEXT COLLATE SQLSERVER_CI,
    last_date           TEXT COLLATE SQLSERVER_CI,
    last_time           TEXT COLLATE SQLSERVER_CI,
    user_id             TEXT COLLATE SQLSERVER_CI,
    time                TEXT COLLATE SQLSERVER_CI
);
CREATE INDEX IX_Q_CHOJUNGJONGTEST_RESULT_SUB_item ON Q_CHOJUNGJONGTEST_RESULT_SUB (seq, process_num, process_test_num_sub);

-- Moulding-condition sheets (성형조건): settings of the moulding machine and the day's figures
-- for a work order (`op_seq_sub` holds the work order's seq). No key: a sheet saved on a later
-- date adds a row.
CREATE TABLE Q_MOLDTEST_RESULT (
    op_seq_sub          TEXT COLLATE SQLSERVER_CI,
    product_code        TEXT COLLATE SQLSERVER_CI,
    test_date           TEXT COLLATE SQLSERVER_CI,
    cylinder1 NUMERIC, sacul1 NUMERIC, speed1 NUMERIC, mm1 NUMERIC,
    cylinder2 NUMERIC, sacul2 NUMERIC, speed2 NUMERIC, mm2 NUMERIC,
    cylinder3 NUMERIC, sacul3 NUMERIC, speed3 NUMERIC, mm3 NUMERIC,
    cylinder4 NUMERIC, sacul4 NUMERIC, speed4 NUMERIC, mm4 NUMERIC,
    cylinder5 NUMERIC, sacul5 NUMERIC, speed5 NUMERIC, mm5 NUMERIC,
    time_s_ju NUMERIC, time_s_ya NUMERIC,
    time_n_ju NUMERIC, time_n_ya NUMERIC,
    time_h_ju NUMERIC, time_h_ya NUMERIC,
    cv_ju1 NUMERIC, shot_ju1 NUMERIC, gadong_ju1 NUMERIC, cv_ya1 NUMERIC, shot_ya1 NUMERIC, gadong_ya1 NUMERIC,
    cv_ju2 NUMERIC, shot_ju2 NUMERIC, gadong_ju2 NUMERIC, cv_ya2 NUMERIC, shot_ya2 NUMERIC, gadong_ya2 NUMERIC,
    cv_ju3 NUMERIC, shot_ju3 NUMERIC, gadong_ju3 NUMERIC, cv_ya3 NUMERIC, shot_ya3 NUMERIC, gadong_ya3 NUMERIC
);
CREATE INDEX IX_Q_MOLDTEST_RESULT_key ON Q_MOLDTEST_RESULT (op_seq_sub, test_date);

-- ---------------------------------------------------------------------------------------------
-- Print buffer
-- ---------------------------------------------------------------------------------------------

-- Process-move tickets waiting for the report: one row holds the left tag and, in the columns
-- ending in 2, the right tag. `idx` is the pair number the printing writes ("1"), not a row
-- number.
CREATE TABLE S_DATAREPORT1 (
    idx                 TEXT COLLATE SQLSERVER_CI,
    Process_name        TEXT COLLATE SQLSERVER_CI, Process_name2  TEXT COLLATE SQLSERVER_CI,
    Car_Name            TEXT COLLATE SQLSERVER_CI, Car_Name2      TEXT COLLATE SQLSERVER_CI,
    Car_Name3           TEXT COLLATE SQLSERVER_CI,
    Qty                 TEXT COLLATE SQLSERVER_CI, Qty2           TEXT COLLATE SQLSERVER_CI,
    Palette_ea          TEXT COLLATE SQLSERVER_CI, Palette_ea2    TEXT COLLATE SQLSERVER_CI,
    Jakup_Date          TEXT COLLATE SQLSERVER_CI, Jakup_Date2    TEXT COLLATE SQLSERVER_CI,
    Product_code        TEXT COLLATE SQLSERVER_CI, Product_code2  TEXT COLLATE SQLSERVER_CI,
    Pumbun              TEXT COLLATE SQLSERVER_CI, Pumbun2        TEXT COLLATE SQLSERVER_CI,
    Product_name        TEXT COLLATE SQLSERVER_CI, Product_name2  TEXT COLLATE SQLSERVER_CI,
    Lot_no              TEXT COLLATE SQLSERVER_CI, Lot_no2        TEXT COLLATE SQLSERVER_CI,
    BarCode             TEXT COLLATE SQLSERVER_CI, BarCode2       TEXT COLLATE SQLSERVER_CI,
    employee_name       TEXT COLLATE SQLSERVER_CI, employee_name2 TEXT COLLATE SQLSERVER_CI,
    Bigo                TEXT COLLATE SQLSERVER_CI, Bigo2          TEXT COLLATE SQLSERVER_CI,
    op_seq_sub          TEXT COLLATE SQLSERVER_CI, op_seq_sub2    TEXT COLLATE SQLSERVER_CI
);

RELEASE norva_schema;

-- Seed statements of the translator fuzz run, each ended by a line GO.
SELECT 'ab' + 'cd'
GO
SELECT '12' + 1, 1 + '012'
GO
SELECT 'x1' + 1
GO
SELECT 'a' + NULL, NULL + 1
GO
SELECT name + '-' + code FROM item WHERE id = 1
GO
SELECT qty + bad FROM item WHERE id = 1
GO
SELECT code + qty FROM item WHERE id = 1
GO
SELECT LEFT(max(seq),8) + RIGHT('000' + CAST(RIGHT(MAX(seq),3) + 1 AS VARCHAR(12)),3) FROM numbering
GO
SELECT RIGHT('0000' + CAST(RIGHT('202403059999',4) + 1 AS VARCHAR),4)
GO
SELECT 7 / 2, 7 % 4, 7.0 / 2
GO
SELECT 1 / 0
GO
SELECT 'a' - 'b'
GO
SELECT ISNULL(NULL, 'x'), ISNULL('y', 'x')
GO
SELECT ISNULL(sum(isnull(qty,0)),0) FROM item WHERE id = 99
GO
SELECT case when shift is not null and shift='1' then '주간' when shift='0' then '야간' when shift is  null then '주간' end FROM item ORDER BY id
GO
SELECT CASE WHEN qty - bad >= 0 then qty - bad else '0' end FROM item ORDER BY id
GO
SELECT CASE 'A' WHEN 'a' THEN 1 ELSE 0 END
GO
SELECT CAST('abcdef' AS VARCHAR(3)), CAST(12 AS CHAR(4)), CONVERT(varchar, 12.5)
GO
SELECT CAST(123 AS VARCHAR(2))
GO
SELECT CAST('12.345' AS NUMERIC(10,2)), cast(2.5 as Numeric(10,0))
GO
SELECT CAST(1234.5 AS NUMERIC(4,1))
GO
SELECT CAST(1.9 AS INT), CAST(' 12 ' AS INT), CAST('' AS INT)
GO
SELECT CAST('1.5' AS INT)
GO
SELECT CONVERT(varchar,ISNULL(NULL,'0')), CONVERT(varchar(10), '2024-03-05 10:00', 120)
GO
select convert(char(10),getdate(),120) As SDATE,
convert(char(8),getdate(),114) as STIME
GO
SELECT CONVERT(varchar, getdate(), 121), CONVERT(varchar, getdate(), 114)
GO
SELECT substring(convert(varchar, getdate(), 121),1,10), replace(convert(varchar, getdate(), 108),':','')
GO
SELECT CONVERT(varchar(20), getdate()), CONVERT(varchar, getdate(), 112)
GO
SELECT DATEDIFF(minute, '2024-03-05 08:00', '2024-03-05 08:59:59'), DATEDIFF(minute, '2024-03-05 08:00:59', '2024-03-05 08:01:00')
GO
SELECT DATEDIFF(hour, '2024-03-05 08:59', '2024-03-05 09:00'), DATEDIFF(day, '2024-03-05 23:59', '20240306')
GO
SELECT datediff(minute,sdate + ' ' + stime , getdate()) FROM item WHERE id = 1
GO
SELECT DATEDIFF(minute, 'soon', getdate())
GO
SELECT DATEADD(month, 1, '2024-01-31'), DATEADD(day, -1, '2024-03-01'), YEAR('2024-03-05')
GO
SELECT LEFT('abc', 2), LEFT('가나다', 2), RIGHT('abc', 5), RIGHT(20240305001, 3)
GO
SELECT SUBSTRING('abcdef', 0, 3), SUBSTRING('abcdef', 5, 10), SUBSTRING('가나다', 2, 1)
GO
SELECT LEFT('abc', -1)
GO
SELECT LEN('ab  '), LEN(NULL), LEN('  ab')
GO
SELECT REPLACE('a:b:c', ':', ''), REPLACE('ABC', 'b', 'x')
GO
SELECT LTRIM('  a '), RTRIM(' a  '), UPPER('abc'), LOWER('ABC')
GO
SELECT ISNUMERIC('12'), ISNUMERIC('A'), ISNUMERIC('$'), ISNUMERIC('1e5'), ISNUMERIC(''), ISNUMERIC(NULL)
GO
SELECT code, SUM(qty) AS q FROM item GROUP BY code HAVING SUM(qty) > 4 ORDER BY code
GO
SELECT COUNT(*), MAX(name), MIN(id), AVG(id) FROM item
GO
SELECT COUNT(*) FROM item GROUP BY name ORDER BY COUNT(*)
GO
SELECT COUNT(*) FROM item HAVING MAX(id) > '2'
GO
SELECT AVG(id) FROM item WHERE id < 3
GO
SELECT COUNT(*) FROM (SELECT DISTINCT name FROM item) d
GO
SELECT COUNT(*) FROM (SELECT DISTINCT ISNULL(name, '') AS n FROM item) d
GO
SELECT name AS [품 명] FROM item ORDER BY [품 명] DESC, id
GO
SELECT name + '' AS c FROM item ORDER BY c, id
GO
SELECT TOP 1 id FROM item ORDER BY id DESC
GO
SELECT COUNT(*) FROM (SELECT 'a' AS x UNION SELECT 'A ') u
GO
SELECT code FROM part UNION ALL SELECT code FROM item WHERE id = 2 ORDER BY code
GO
SELECT 1 WHERE 'abc' = 'ABC  '
GO
SELECT id FROM item WHERE name = 'ABC' ORDER BY id
GO
SELECT id FROM item WHERE LEFT(name, 2) = 'AB' ORDER BY id
GO
SELECT id FROM item WHERE name LIKE 'A%' ORDER BY id
GO
SELECT CASE WHEN 'abc  ' LIKE 'abc' THEN 1 ELSE 0 END, CASE WHEN 'abc' LIKE 'abc ' THEN 1 ELSE 0 END
GO
SELECT CASE WHEN 'a1' LIKE 'A[0-9]' THEN 1 ELSE 0 END, CASE WHEN 'ab' LIKE '[^a]_' THEN 1 ELSE 0 END
GO
SELECT CASE WHEN lot LIKE '%선진행재고%' THEN '1' ELSE '2' END FROM item ORDER BY id
GO
SELECT [품 명] AS [이름 1] FROM [dbo].[품목 표]
GO
SELECT N'가나', '다라', 'it''s'
GO
SELECT B_JAK.id FROM dbo.item B_JAK WHERE b_jak.ID = 2
GO

SELECT 1 AS a -- , 2 AS b
, 3 AS c /* , 4 /* nested */ */
GO
SELECT id FROM item
WHERE 1=1 -- AND id = 2
AND id = 3
GO
SELECT p.code, i.id FROM item i RIGHT JOIN part p ON p.code = i.code ORDER BY p.code, i.id
GO
SELECT i.id, ISNULL(p.name, '') FROM item i LEFT JOIN part p ON p.code = i.code ORDER BY i.id
GO
SELECT A.code, A.q FROM ( SELECT code, SUM(qty) AS q FROM item GROUP BY code) A JOIN(SELECT code FROM part)B on A.code = B.code
GO
SELECT a.id FROM item a WHERE EXISTS (SELECT 1 FROM part p WHERE p.code = a.code) AND a.id IN (1, 2) 
GO
IF OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U') IS NULL
BEGIN
SELECT 'absent'
END
ELSE
BEGIN
SELECT lot_no FROM ##TEMP_REAL_LOT
END
GO
IF OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U') IS NULL
BEGIN
SELECT distinct B_PM.product_code, B_C.car_name, B_BOM2.usage, '0' as [LOT NO]
FROM B_BOM B_BOM
JOIN B_BOM B_BOM2 ON B_BOM.bom_code = B_BOM2.high_bom_code
JOIN B_PRODUCT_MASTER B_PM On B_BOM2.product_code = B_PM.product_code
JOIN B_CAR B_C On B_PM.car_code = B_C.car_code
WHERE B_BOM.product_code = 'P1'
END
ELSE
BEGIN
SELECT TRT.lot_no, ISNULL(TRT.lot_su,'0') FROM ##TEMP_REAL_LOT TRT WHERE TRT.op_seq_sub = '20240305001001'
END
GO
UPDATE B_JAK
SET Qty = P_SM.employee_Su + 10, end_yn = B_PM.type
FROM B_JAKUPJISI_MASTER B_JAK
JOIN P_SANGSAN_MASTER P_SM ON P_SM.Seq = B_JAK.seq
LEFT JOIN B_PRODUCT_MASTER B_PM ON B_PM.product_code = B_JAK.product_code
WHERE P_SM.Equipment_Code = 'E1'
GO
SELECT 
    CASE WHEN MAX(OP_SEQ) IS NULL THEN '20240305'+'001' ELSE  LEFT(max(OP_SEQ),8) + RIGHT('000' + CAST(RIGHT(MAX(OP_SEQ),3) + 1 AS VARCHAR(12)),3) END
From
    P_SANGSAN_MASTER
WHERE
    OP_SEQ like '20240305%'
GO
Insert Into  P_SANGSAN_MASTER
(Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code, Product_Code, JisiQty, Qty, Bad_Qty, Sdate, Edate, Stime, Etime, Min, JISI_DATE, jakup_Date, employee_Su, employee_No, Last_date, Last_time, User_id)
Values ('20240305001', '20240305001001', '20240305001', '20240305001001', 'PR1', 'E1', 'P1', '100', '0', '0', '2024-03-05', '', '14:07', '', '0', '2024-03-05', '2024-03-05', '2', '1001', '2024-03-05', '140709', '')
GO
SELECT ISNULL(sum(isnull(qty,0)),0) as qty, ISNULL(sum(isnull(bad_qty,0)),0) as bad_qty
FROM P_sangsan_master P_SM
WHERE seq = '20240305001001'
GO
DELETE B_JAK
FROM B_JAKUPJISI_MASTER B_JAK
LEFT JOIN P_SANGSAN_MASTER P_SM ON P_SM.Seq = B_JAK.seq
WHERE P_SM.idx IS NULL
GO
-- The posting lists of a production end: stock movements, lot history, shots, defects and downtime.
Update S_PRODUCT_STORE
Set Jego_Su = Jego_Su + 5
 WHERE product_code = 'C1' And reg_date > '2024-03-15'
GO
INSERT INTO S_PRODUCT_STORE (IPGO_NO, IPGO_NO_SUB, PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE, last_date, last_time, user_id)
 SELECT '20240315001', '20240315001001', 'C1', 5, '재공품추가', 'LOT''1',
ISNULL((SELECT TOP 1 C.JEGO_SU FROM S_PRODUCT_STORE C WITH (UPDLOCK, HOLDLOCK)
  WHERE C.PRODUCT_CODE = 'C1' AND C.REG_DATE <= '2024-03-15'
  ORDER BY C.REG_DATE DESC, C.idx DESC), 0) + 5,
'2024-03-15', substring(convert(varchar, getdate(), 121),1,10), replace(convert(varchar, getdate(), 108),':',''), 'U01'
From B_PRODUCT_MASTER AA
 WHERE AA.PRODUCT_CODE = 'C1'
GO
INSERT INTO S_PRODUCT_STORE (IPGO_NO, IPGO_NO_SUB, PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE, last_date, last_time, user_id)
 SELECT '20240315001','20240315001001','C1',5,'재공품추가','LOT''1',isnull(C.jego_su +5, 5),'2024-03-15',substring(convert(varchar, getdate(), 121),1,10),replace(convert(varchar, getdate(), 108),':',''),'U01'
From (  Select PRODUCT_CODE,
Max(reg_date) As reg_date
From S_PRODUCT_STORE
Where reg_date <='2024-03-15'
Group by PRODUCT_CODE) A
Join ( Select PRODUCT_CODE,reg_date,
Max(idx) As idx
From S_PRODUCT_STORE
Where reg_date <= '2024-03-15'
Group by PRODUCT_CODE,reg_date) B On A.PRODUCT_CODE = B.PRODUCT_CODE And A.reg_date = B.reg_date
Join S_PRODUCT_STORE C On B.idx = C.idx
RIGHT JOIN B_PRODUCT_MASTER AA  ON A.PRODUCT_CODE = AA.PRODUCT_CODE
 WHERE AA.PRODUCT_CODE = 'C1'
GO
INSERT INTO S_PRODUCT_STORE (CULGO_NO, CULGO_NO_SUB, PRODUCT_CODE, CULGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE, last_date, last_time, user_id)
 SELECT '20240315001', '20240315001001', 'C2', 2.75, '재공품소모', 'LOT''1',
ISNULL((SELECT TOP 1 C.JEGO_SU FROM S_PRODUCT_STORE C WITH (UPDLOCK, HOLDLOCK)
  WHERE C.PRODUCT_CODE = 'C2' AND C.REG_DATE <= '2024-03-15'
  ORDER BY C.REG_DATE DESC, C.idx DESC), 0) - 2.75,
'2024-03-15', substring(convert(varchar, getdate(), 121),1,10), replace(convert(varchar, getdate(), 108),':',''), 'U01'
From B_PRODUCT_MASTER AA
 WHERE AA.PRODUCT_CODE = 'C2'
GO
INSERT INTO P_PRODUCT_STORE (IPGO_NO, IPGO_NO_SUB, PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE, last_date, last_time, user_id)
 SELECT '20240315001','20240315001001','FG1',6,'재공품추가','LOT''1',isnull(C.jego_su +6, 6),'2024-03-15',substring(convert(varchar, getdate(), 121),1,10),replace(convert(varchar, getdate(), 108),':',''),'U01'
From (  Select PRODUCT_CODE,
Max(reg_date) As reg_date
From P_PRODUCT_STORE
Where reg_date <='2024-03-15'
Group by PRODUCT_CODE) A
Join ( Select PRODUCT_CODE,reg_date,
Max(idx) As idx
From P_PRODUCT_STORE
Where reg_date <= '2024-03-15'
Group by PRODUCT_CODE,reg_date) B On A.PRODUCT_CODE = B.PRODUCT_CODE And A.reg_date = B.reg_date
Join P_PRODUCT_STORE C On B.idx = C.idx
RIGHT JOIN B_PRODUCT_MASTER AA  ON A.PRODUCT_CODE = AA.PRODUCT_CODE
 WHERE AA.PRODUCT_CODE = 'FG1'
GO
INSERT INTO S_LOT_HISTORY
(ipgo_no_sub
,ipgo_product_code
,culgo_no_sub
,culgo_product_code
,lot_no
,culgo_lot_no
,process_code
,equipment_code
,reg_date)
Values
('20240315900000','FG1','','C1','20240315/A','20240301/A','P10','M01','2024-03-15')
GO
UPDATE P_SM
SET
Qty = 10,
Bad_Qty = 2,
end_yn = '3'
FROM B_JAKUPJISI_MASTER P_SM
Where P_SM.Seq = '20240315900000'
And P_SM.end_yn = '2'
GO
UPDATE P_SM
SET
Qty=10,
Bad_Qty=2,
EDATE='2024-03-15',
ETIME='10:30',
SDATE='2024-03-15',
STIME='08:30',
MIN='120',
EMPLOYEE_SU ='2',
employee_no ='E01',
Last_date='2024-03-15',
Last_time='103000',
User_id='U01'
FROM P_SANGSAN_MASTER P_SM
WHERE
P_SM.Op_seq_sub='20240315001001'
And ISNULL(P_SM.Qty, 0) = 0
GO
Insert Into  B_METALLIC_COUNT
(Op_Seq_sub, mold_no, Product_Code, Qty, jakup_Date, Last_date, Last_time, User_id)
 Values 
('20240315900000','MD1','FG1',12,'2024-03-15','2024-03-15','103000','U01')
GO
UPDATE P_SM
SET
lot_no ='20240315/A'
FROM P_SANGSAN_MASTER P_SM
WHERE
P_SM.Op_seq_sub='20240315900000'
GO
delete PANLE_S_LOT_HISTORY
where H_product_code = 'M1'
and S_product_code ='FG1'
and lot_no = 'L2'
GO
  INSERT INTO P_BIGADONG
  (
    Prod_No,
    Seq,
    Op_seq,
    Op_seq_sub,
    EquipMent_Code,
    Bigadong_Code,
    Biga_Date,
    Sdate,
    Stime,
    Employee_su,
    Bigo,
    Last_Date,
    Last_Time,
    User_Id
  )
SELECT
    '',
    '',
    '20240315001',
    '20240315001001',
    'M01',
    '',
    '2024-03-15',
    '2024-03-15',
    '10:00',
    '',
    '',
    '2024-03-15',
    '100000',
    'U01'
WHERE NOT EXISTS (SELECT idx FROM P_BIGADONG
    WHERE equipment_code = 'M01' AND OP_SEQ_SUB = '20240315001001' AND Etime IS NULL AND Stime IS NOT NULL)
GO
UPDATE P_BIGADONG
SET edate = '2024-03-15'
    ,etime = '10:17'
    ,min = datediff(minute,SDATE + ' ' + Stime , getdate())
From P_BIGADONG
WHERE equipment_code = 'M01' AND OP_SEQ_SUB = '20240315001001' AND Etime IS NULL AND Stime IS NOT NULL
GO
UPDATE REAL_TIME
SET bigadong = 'TRUE',
    work_time = getdate()
WHERE equipment_code = 'M01'
GO
INSERT INTO P_BADQTY
(Prod_No, Seq, Op_seq, Op_seq_sub, ProcessBad_code, Bad_Qty, Process_Code,
 EquipMent_Code, Bigo, Product_code, Employee_no, Last_Date, Last_Time, User_Id)
VALUES ('', '', '20240315001', '20240315001001', 'B3', 40000, 'P10', 'M01', 'it''s', 'FG1', 'U01', '2024-03-15', '103000', 'U01')
GO
    UPDATE  P_BADQTY
    SET
        BAD_QTY = 7,
        BIGO = '',
        Employee_no = 'U01',
        User_id = 'U01',
        last_date = '2024-03-15',
        last_time = '103000'
    WHERE op_seq_sub = '20240315001001'
    and processbad_code = 'B2'
GO
UPDATE P_SM
SET
    Bad_Qty = 40007
FROM P_SANGSAN_MASTER P_SM
WHERE
    P_SM.Op_seq_sub='20240315001001'
GO
SELECT S_PS.lot_no,
IsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) as [재고],
CASE WHEN S_PS.lot_no LIKE '%선진행재고%' THEN '1' ELSE '2' END as gubun
FROM S_PRODUCT_STORE S_PS
WHERE S_PS.product_code = 'CM1'
AND S_PS.reg_date <= '2024-03-15'
GROUP BY S_PS.lot_no
Having IsNull(Sum(S_PS.ipgo_su), 0) - IsNull(Sum(S_PS.culgo_su), 0) > 0
ORDER BY gubun, S_PS.lot_no
GO
SELECT  TOP 1 lot_no As lot_no
From S_PRODUCT_STORE S_PS
Where reg_date <= '2024-03-15' and product_code = 'M1'
Group By S_PS.product_code, lot_no
Having (lot_no is null and cast(Sum(IsNull(S_PS.ipgo_su, 0)) as Numeric(10,2)) - cast(Sum(IsNull(S_PS.culgo_su, 0)) as Numeric(10,2)) = 0)
    or (cast(Sum(IsNull(S_PS.ipgo_su, 0)) as Numeric(10,2)) - cast(Sum(IsNull(S_PS.culgo_su, 0)) as Numeric(10,2)) > 0
        and MIN(reg_date) <= '2024-03-10' and MIN(idx) < 2)
ORDER BY MIN(reg_date), MIN(idx)
GO
SELECT
    A.lot_no AS [LOT NO],
    Isnull(A.ipgo_su,0) - Isnull(A.culgo_su,0) AS [재고],
    B_MA.product_code AS [제품코드],
    LEFT(A.lot_no,2) AS [LOT구분1],
    ISNUMERIC(SUBSTRING(A.lot_no, 3, 1)) AS [LOT구분2]
FROM B_PRODUCT_MASTER B_MA
JOIN B_CAR B_CAR ON B_CAR.car_code = B_MA.car_code
LEFT JOIN (
    SELECT S_PS.product_code,
        cast(Sum(IsNull(S_PS.ipgo_su, 0)) as Numeric(10,2)) as ipgo_su,
        cast(Sum(IsNull(S_PS.culgo_su, 0)) as Numeric(10,2)) as culgo_su,
        S_PS.lot_no
    FROM S_PRODUCT_STORE S_PS
    WHERE S_PS.reg_date <= '2024-03-15'
    GROUP BY S_PS.product_code, S_PS.lot_no
) A ON A.product_code = B_MA.product_code
LEFT JOIN M_MATERIAL_IPHA m_mi ON m_mi.product_code = B_MA.product_code
    AND m_mi.lot_no = A.lot_no
WHERE m_mi.use_yn = 1
  AND B_MA.product_code = 'M1'
  AND A.lot_no IS NOT NULL
  AND Isnull(A.ipgo_su,0) - Isnull(A.culgo_su,0) > 0
Order By [LOT구분1],[LOT구분2]
GO
SELECT LEN(REPLACE(REPLACE(REPLACE(REPLACE('aaaaaaaaaa', 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa')), 2147483647 + 1
GO
SELECT CAST(1e30 AS NUMERIC(38,0)), N'가' + REPLACE(name, 'a', N'나나'), 65536 * 65536, LEN(name) * 2 FROM item
GO
SELECT CASE WHEN name + CAST(code AS VARCHAR(MAX)) LIKE '%[a-c]_%1' THEN 1 ELSE 0 END FROM item
GO

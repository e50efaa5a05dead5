-- Per-lot totals of the work-in-process and material ledger, for a plant database on SQL Server
-- (2008 or later), kept by the server itself for every program that writes S_PRODUCT_STORE.
--
-- Adds, where missing, the indexed view
--   dbo.S_PRODUCT_STORE_LOT (PRODUCT_CODE, lot_no, IPGO_SU, CULGO_SU, STOCK, ROW_COUNT)
-- with its unique clustered index UX_S_PRODUCT_STORE_LOT (PRODUCT_CODE, lot_no) and the index
-- IX_S_PRODUCT_STORE_LOT_stock (PRODUCT_CODE, STOCK), as the embedded schema (db/schema.sql)
-- keeps the table of that name with its triggers.
--
-- The client's lot look-up (the lots of a component in stock) reads these totals, less the
-- component's rows dated after the day, when the view exists, and sums the ledger rows where
-- it does not: its answer is the same either way, its cost then grows with the lots in stock
-- instead of the component's whole history. The look-up reads the view WITH (NOEXPAND), so the
-- view is never left without its index: both are made in one transaction.
--
-- Every insert, update and delete of S_PRODUCT_STORE then also maintains the view's index (a
-- few reads and one write more per ledger row), in the writer's own transaction.
--
-- Needs IPGO_SU and CULGO_SU of a precise type (int, decimal, numeric, money): a float column
-- cannot be a key of the STOCK index, and the script then stops before changing anything.
--
-- Runs twice without harm: an existing view of that name is left as it is.
-- Run with sqlcmd -b (or in Management Studio) in the plant database, as a user that may
-- create views and indexes. One batch: there is no GO in this file.

SET NOCOUNT ON;
SET XACT_ABORT ON;
-- Needed to create and to maintain an indexed view (and the default of ODBC and OLE DB
-- connections). Other programs that write S_PRODUCT_STORE need ANSI_NULLS, ANSI_PADDING,
-- ANSI_WARNINGS, ARITHABORT, CONCAT_NULL_YIELDS_NULL and QUOTED_IDENTIFIER on as well, or their
-- writes are refused once the view has its index.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;

IF OBJECT_ID(N'dbo.S_PRODUCT_STORE_LOT') IS NOT NULL
BEGIN
    PRINT N'S_PRODUCT_STORE_LOT is already in place.';
    RETURN;
END;

IF EXISTS (SELECT 1 FROM sys.columns c JOIN sys.types t ON t.user_type_id = c.user_type_id
           WHERE c.object_id = OBJECT_ID(N'dbo.S_PRODUCT_STORE') AND c.name IN (N'IPGO_SU', N'CULGO_SU')
             AND t.name IN (N'float', N'real'))
BEGIN
    RAISERROR(N'IPGO_SU or CULGO_SU of S_PRODUCT_STORE is float: the lot totals were not added.', 16, 1);
    RETURN;
END;

BEGIN TRANSACTION;

-- CREATE VIEW must stand alone in its batch.
EXEC (N'CREATE VIEW dbo.S_PRODUCT_STORE_LOT WITH SCHEMABINDING AS
SELECT PRODUCT_CODE, lot_no,
       SUM(ISNULL(IPGO_SU, 0)) AS IPGO_SU,
       SUM(ISNULL(CULGO_SU, 0)) AS CULGO_SU,
       SUM(ISNULL(IPGO_SU, 0) - ISNULL(CULGO_SU, 0)) AS STOCK,
       COUNT_BIG(*) AS ROW_COUNT
FROM dbo.S_PRODUCT_STORE
GROUP BY PRODUCT_CODE, lot_no');

CREATE UNIQUE CLUSTERED INDEX UX_S_PRODUCT_STORE_LOT ON dbo.S_PRODUCT_STORE_LOT (PRODUCT_CODE, lot_no);
CREATE NONCLUSTERED INDEX IX_S_PRODUCT_STORE_LOT_stock ON dbo.S_PRODUCT_STORE_LOT (PRODUCT_CODE, STOCK);

COMMIT TRANSACTION;

PRINT N'Lot totals in place.';

-- Unique keys the client relies on, for a plant database on SQL Server (2008 or later).
--
-- Adds, where missing:
--   UX_B_JAKUPJISI_MASTER_SEQ            work order number       B_JAKUPJISI_MASTER (SEQ)
--   UX_P_SANGSAN_MASTER_op_seq_sub       production record number P_SANGSAN_MASTER (op_seq_sub)
--   UX_Q_CHOJUNGJONGTEST_RESULT_num_juya inspection number per shift
--                                        Q_CHOJUNGJONGTEST_RESULT (process_num, process_juya)
-- as the embedded schema (db/schema.sql) declares them. Rows whose key is NULL are left out of
-- the key (filtered index), as in the embedded schema, where NULLs never clash.
--
-- Runs twice without harm: a key that exists by its name is skipped.
-- Refuses when twins exist: every group of rows sharing a key value is listed as a result set
-- and the script stops with an error before changing anything. Merge or renumber the twins,
-- then run it again.
--
-- Run with sqlcmd -b (or in Management Studio) in the plant database, as a user that may
-- create indexes. One batch: there is no GO in this file.

SET NOCOUNT ON;
SET XACT_ABORT ON;
-- Needed to create filtered indexes (and the default of ODBC and OLE DB connections).
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;

DECLARE @twins int = 0;

IF EXISTS (SELECT SEQ FROM dbo.B_JAKUPJISI_MASTER WHERE SEQ IS NOT NULL
           GROUP BY SEQ HAVING COUNT(*) > 1)
BEGIN
    SET @twins = @twins + 1;
    SELECT N'B_JAKUPJISI_MASTER' AS table_name, SEQ, COUNT(*) AS rows_with_this_key
    FROM dbo.B_JAKUPJISI_MASTER WHERE SEQ IS NOT NULL
    GROUP BY SEQ HAVING COUNT(*) > 1 ORDER BY SEQ;
END;

IF EXISTS (SELECT op_seq_sub FROM dbo.P_SANGSAN_MASTER WHERE op_seq_sub IS NOT NULL
           GROUP BY op_seq_sub HAVING COUNT(*) > 1)
BEGIN
    SET @twins = @twins + 1;
    SELECT N'P_SANGSAN_MASTER' AS table_name, op_seq_sub, COUNT(*) AS rows_with_this_key
    FROM dbo.P_SANGSAN_MASTER WHERE op_seq_sub IS NOT NULL
    GROUP BY op_seq_sub HAVING COUNT(*) > 1 ORDER BY op_seq_sub;
END;

IF EXISTS (SELECT process_num FROM dbo.Q_CHOJUNGJONGTEST_RESULT
           WHERE process_num IS NOT NULL AND process_juya IS NOT NULL
           GROUP BY process_num, process_juya HAVING COUNT(*) > 1)
BEGIN
    SET @twins = @twins + 1;
    SELECT N'Q_CHOJUNGJONGTEST_RESULT' AS table_name, process_num, process_juya, COUNT(*) AS rows_with_this_key
    FROM dbo.Q_CHOJUNGJONGTEST_RESULT
    WHERE process_num IS NOT NULL AND process_juya IS NOT NULL
    GROUP BY process_num, process_juya HAVING COUNT(*) > 1 ORDER BY process_num, process_juya;
END;

IF @twins > 0
BEGIN
    RAISERROR(N'Twins found in %d table(s) (listed above): no key was added. Merge or renumber them and run again.', 16, 1, @twins);
    RETURN;
END;

-- All three or none: a twin written between the check and here makes CREATE fail, and the
-- whole transaction is rolled back.
BEGIN TRANSACTION;

IF NOT EXISTS (SELECT 1 FROM sys.indexes
               WHERE object_id = OBJECT_ID(N'dbo.B_JAKUPJISI_MASTER') AND name = N'UX_B_JAKUPJISI_MASTER_SEQ')
    CREATE UNIQUE NONCLUSTERED INDEX UX_B_JAKUPJISI_MASTER_SEQ
        ON dbo.B_JAKUPJISI_MASTER (SEQ) WHERE SEQ IS NOT NULL;

IF NOT EXISTS (SELECT 1 FROM sys.indexes
               WHERE object_id = OBJECT_ID(N'dbo.P_SANGSAN_MASTER') AND name = N'UX_P_SANGSAN_MASTER_op_seq_sub')
    CREATE UNIQUE NONCLUSTERED INDEX UX_P_SANGSAN_MASTER_op_seq_sub
        ON dbo.P_SANGSAN_MASTER (op_seq_sub) WHERE op_seq_sub IS NOT NULL;

IF NOT EXISTS (SELECT 1 FROM sys.indexes
               WHERE object_id = OBJECT_ID(N'dbo.Q_CHOJUNGJONGTEST_RESULT') AND name = N'UX_Q_CHOJUNGJONGTEST_RESULT_num_juya')
    CREATE UNIQUE NONCLUSTERED INDEX UX_Q_CHOJUNGJONGTEST_RESULT_num_juya
        ON dbo.Q_CHOJUNGJONGTEST_RESULT (process_num, process_juya)
        WHERE process_num IS NOT NULL AND process_juya IS NOT NULL;

COMMIT TRANSACTION;

PRINT N'Unique keys in place.';

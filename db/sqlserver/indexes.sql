-- Indexes for the client's busiest reads, for a plant database on SQL Server (2008 or later).
--
-- Adds, where missing:
--   IX_P_SANGSAN_MASTER_seq    P_SANGSAN_MASTER (Seq)                   the work-order list sums
--                                                                       production records by order
--   IX_S_PRODUCT_STORE_date    S_PRODUCT_STORE (PRODUCT_CODE, REG_DATE) the posting reads balances
--   IX_P_PRODUCT_STORE_date    P_PRODUCT_STORE (PRODUCT_CODE, REG_DATE) by product and date
-- as the embedded schema (db/schema.sql) declares them. Without them the server reads every
-- record of these tables at each refresh of the list and at each end of a record.
--
-- Runs twice without harm: an index is skipped when one of that name exists, or when the table
-- already has an index (unfiltered, enabled) that starts with the same columns in the same order,
-- which serves the same reads.
--
-- Building an index on a table of years of history takes a while and holds that table's writers
-- until it is done: run it when the terminals are quiet. Run with sqlcmd -b (or in Management
-- Studio) in the plant database, as a user that may create indexes. One batch: there is no GO
-- in this file.

SET NOCOUNT ON;
SET XACT_ABORT ON;
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;

-- The wanted indexes that the table already has: by their name, or as an index that starts with
-- the same columns (clustered or not, without a filter, enabled).
DECLARE @served TABLE (table_name sysname, index_name sysname);

INSERT INTO @served (table_name, index_name)
SELECT t.table_name, t.index_name
FROM (VALUES (N'P_SANGSAN_MASTER', N'IX_P_SANGSAN_MASTER_seq', N'Seq', NULL),
             (N'S_PRODUCT_STORE', N'IX_S_PRODUCT_STORE_date', N'PRODUCT_CODE', N'REG_DATE'),
             (N'P_PRODUCT_STORE', N'IX_P_PRODUCT_STORE_date', N'PRODUCT_CODE', N'REG_DATE'))
     AS t (table_name, index_name, first_column, second_column)
WHERE EXISTS (
    SELECT 1 FROM sys.indexes i
    WHERE i.object_id = OBJECT_ID(N'dbo.' + t.table_name)
      AND (i.name = t.index_name
           OR (i.type IN (1, 2) AND i.has_filter = 0 AND i.is_disabled = 0 AND i.is_hypothetical = 0
               AND EXISTS (SELECT 1 FROM sys.index_columns ic
                           JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id
                           WHERE ic.object_id = i.object_id AND ic.index_id = i.index_id
                             AND ic.key_ordinal = 1 AND c.name = t.first_column)
               AND (t.second_column IS NULL
                    OR EXISTS (SELECT 1 FROM sys.index_columns ic
                               JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id
                               WHERE ic.object_id = i.object_id AND ic.index_id = i.index_id
                                 AND ic.key_ordinal = 2 AND c.name = t.second_column)))));

IF NOT EXISTS (SELECT 1 FROM @served WHERE index_name = N'IX_P_SANGSAN_MASTER_seq')
BEGIN
    CREATE NONCLUSTERED INDEX IX_P_SANGSAN_MASTER_seq ON dbo.P_SANGSAN_MASTER (Seq);
    PRINT N'Added IX_P_SANGSAN_MASTER_seq.';
END
ELSE
    PRINT N'P_SANGSAN_MASTER (Seq): an index is there, skipped.';

IF NOT EXISTS (SELECT 1 FROM @served WHERE index_name = N'IX_S_PRODUCT_STORE_date')
BEGIN
    CREATE NONCLUSTERED INDEX IX_S_PRODUCT_STORE_date ON dbo.S_PRODUCT_STORE (PRODUCT_CODE, REG_DATE);
    PRINT N'Added IX_S_PRODUCT_STORE_date.';
END
ELSE
    PRINT N'S_PRODUCT_STORE (PRODUCT_CODE, REG_DATE): an index is there, skipped.';

IF NOT EXISTS (SELECT 1 FROM @served WHERE index_name = N'IX_P_PRODUCT_STORE_date')
BEGIN
    CREATE NONCLUSTERED INDEX IX_P_PRODUCT_STORE_date ON dbo.P_PRODUCT_STORE (PRODUCT_CODE, REG_DATE);
    PRINT N'Added IX_P_PRODUCT_STORE_date.';
END
ELSE
    PRINT N'P_PRODUCT_STORE (PRODUCT_CODE, REG_DATE): an index is there, skipped.';

PRINT N'Indexes in place.';

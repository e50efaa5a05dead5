-- Lots pre-assigned to the components of a production record, created and filled by the lot
-- pre-assignment program of the terminal as the server's global temporary table ##TEMP_REAL_LOT.
-- On the embedded database it lives in "tempdb.db" beside the plant databases, attached to every
-- connection as schema "tempdb". The client only tests for it, reads it and deletes from it.
CREATE TABLE tempdb."##TEMP_REAL_LOT" (
    op_seq_sub          TEXT COLLATE SQLSERVER_CI,  -- production record, P_SANGSAN_MASTER.op_seq_sub
    product_code        TEXT COLLATE SQLSERVER_CI,  -- component
    lot_no              TEXT COLLATE SQLSERVER_CI,
    lot_su              NUMERIC                     -- quantity of the lot; none reads as 0
);

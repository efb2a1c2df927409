-- Lot movements and price records belong to their document: deleting it takes
-- them with it, and renumbering it carries them along. Rows of documents that
-- no longer exist are dropped first (they moved stock for nothing).
DELETE FROM operation_lig_lot m
 WHERE NOT EXISTS (SELECT 1 FROM operation o WHERE o.f_c = m.f_c AND o.op = m.op AND o.num = m.num);
DELETE FROM operation_lig_prix r
 WHERE NOT EXISTS (SELECT 1 FROM operation o WHERE o.f_c = r.f_c AND o.op = r.op AND o.num = r.num);
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_operation_lig_lot_operation'
                      AND conrelid = 'operation_lig_lot'::regclass) THEN
        ALTER TABLE operation_lig_lot ADD CONSTRAINT fk_operation_lig_lot_operation FOREIGN KEY (f_c, op, num)
            REFERENCES operation (f_c, op, num) ON UPDATE CASCADE ON DELETE CASCADE;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_operation_lig_prix_operation'
                      AND conrelid = 'operation_lig_prix'::regclass) THEN
        ALTER TABLE operation_lig_prix ADD CONSTRAINT fk_operation_lig_prix_operation FOREIGN KEY (f_c, op, num)
            REFERENCES operation (f_c, op, num) ON UPDATE CASCADE ON DELETE CASCADE;
    END IF;
END $$;
GO
-- A document whose goods are still in stock is not deleted: taking it back first
-- returns every lot exactly (the deletion alone could not tell which lot a sold
-- unit came from). Lines that left the stock are refused the same way.
CREATE OR REPLACE FUNCTION operation_stock_non_supprime() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF upper(OLD.op) IN ('F', 'A')
       AND (EXISTS (SELECT 1 FROM operation_lig_lot m
                     WHERE m.f_c = OLD.f_c AND m.op = OLD.op AND m.num = OLD.num)
            OR EXISTS (SELECT 1 FROM operation_lig l
                        WHERE l.f_c = OLD.f_c AND l.op = OLD.op AND l.num = OLD.num AND l.stocker = 1)) THEN
        RAISE EXCEPTION 'Suppression refusee : le document a encore des mouvements de stock ; devalidez-le d''abord.'
            USING ERRCODE = 'P0001';
    END IF;
    RETURN OLD;
END $$;
GO
CREATE OR REPLACE TRIGGER operation_stock_non_supprime BEFORE DELETE ON operation
    FOR EACH ROW EXECUTE FUNCTION operation_stock_non_supprime();
GO

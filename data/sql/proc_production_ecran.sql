-- The order screen's automatic lot choice: every material in reference order, in one
-- call. Each material is served in a subtransaction, so that the first refusal stops
-- the loop while the materials served before it keep their lots. Returns the refusal
-- (number 0 and an empty message when every material was served).
CREATE OR REPLACE FUNCTION P_Production_Choix_Auto_Tout(p_num_pro integer)
RETURNS TABLE (numero integer, message text)
LANGUAGE plpgsql AS $$
DECLARE
    v_ref citext;
    v_detail text;
BEGIN
    FOR v_ref IN SELECT d.Ref FROM Production_Des d WHERE d.Num_Pro = p_num_pro ORDER BY d.Ref LOOP
        BEGIN
            PERFORM P_Production_Choix_Auto(p_num_pro, v_ref::text);
        EXCEPTION WHEN SQLSTATE 'ZK010' OR SQLSTATE 'ZK016' OR SQLSTATE 'ZK017' THEN
            GET STACKED DIAGNOSTICS message = MESSAGE_TEXT, v_detail = PG_EXCEPTION_DETAIL;
            numero := v_detail::integer;
            RETURN NEXT;
            RETURN;
        END;
    END LOOP;
    numero := 0;
    message := '';
    RETURN NEXT;
END
$$;
GO

-- Trigram indexes that serve the article search: one per searched column, and the
-- folded (case-, accent- and Arabic-form-blind) texts of the server search.
CREATE INDEX IF NOT EXISTS ix_article_designation_trgm ON article USING gin ((designation::text) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_ref_trgm ON article USING gin ((ref::text) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_code_barre_trgm ON article USING gin ((code_barre::text) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_marque_trgm ON article USING gin ((marque::text) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_ref_or_trgm ON article USING gin ((ref_or::text) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_ref_ob_trgm ON article USING gin ((ref_ob::text) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_ref_ox_trgm ON article USING gin ((ref_ox::text) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_plie_des_ref_trgm ON article USING gin ((translate(lower((coalesce(Designation::text, '') || ' ' || coalesce(Ref::text, ''))), 'àáâãäåāçèéêëēìíîïīñòóôõöōùúûüūýÿأإآٱةىؤئـًٌٍَُِّْٰ', 'aaaaaaaceeeeeiiiiinoooooouuuuuyyاااايهيوي')) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_plie_tous_trgm ON article USING gin ((translate(lower((coalesce(Designation::text, '') || ' ' || coalesce(Ref::text, '') || ' ' || coalesce(Marque::text, '') || ' ' || coalesce(Famille::text, '') || ' ' || coalesce(Ref_OR::text, '') || ' ' || coalesce(Ref_OX::text, '') || ' ' || coalesce(Ref_OB::text, '') || ' ' || coalesce(Code_Barre::text, ''))), 'àáâãäåāçèéêëēìíîïīñòóôõöōùúûüūýÿأإآٱةىؤئـًٌٍَُِّْٰ', 'aaaaaaaceeeeeiiiiinoooooouuuuuyyاااايهيوي')) gin_trgm_ops);
GO
-- The article search builder: every typed word against the lower-case text of the seven
-- searched columns (or of the three searched without the related references), and the
-- first word against the start of the lower-case designation, which also gives the
-- default order where the database orders text by code point.
-- The expressions are those the builder writes, character for character.
CREATE INDEX IF NOT EXISTS ix_article_recherche_trgm ON article USING gin ((lower(coalesce(Designation::text, '') || ' ' || coalesce(Ref::text, '') || ' ' || coalesce(Code_Barre::text, '') || ' ' || coalesce(Marque::text, '') || ' ' || coalesce(Ref_OR::text, '') || ' ' || coalesce(Ref_OB::text, '') || ' ' || coalesce(Ref_OX::text, ''))) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_recherche_drm_trgm ON article USING gin ((lower(coalesce(Designation::text, '') || ' ' || coalesce(Ref::text, '') || ' ' || coalesce(Marque::text, ''))) gin_trgm_ops);
GO
CREATE INDEX IF NOT EXISTS ix_article_designation_bas ON article ((lower(Designation::text) COLLATE "C"));
GO

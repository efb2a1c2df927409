-- Messages to send (SMS and mail): one row per message, written in the transaction
-- of the action that asks for them; the senders of the workstation that wrote them
-- work through the rows, so a message is never lost nor sent twice.
CREATE TABLE IF NOT EXISTS boite_envoi (
    id bigserial CONSTRAINT pk_boite_envoi PRIMARY KEY,
    lot bigint NOT NULL,
    canal citext NOT NULL CONSTRAINT ck_boite_envoi_canal CHECK (canal IN ('SMS', 'MAIL')),
    destinataire text NOT NULL,
    modele citext,
    langue citext,
    sujet text,
    texte text NOT NULL DEFAULT '',
    codage citext,
    parties integer,
    pieces_jointes text[],
    expediteur text,
    port integer,
    copies_cachees text[],
    entete_a text,
    etat citext NOT NULL DEFAULT 'queued'
        CONSTRAINT ck_boite_envoi_etat CHECK (etat IN ('queued', 'sending', 'sent', 'failed')),
    reponse text,
    tentatives integer NOT NULL DEFAULT 0,
    cree timestamp NOT NULL DEFAULT clock_timestamp(),
    essaye timestamp,
    envoye timestamp,
    utilisateur citext,
    poste text NOT NULL DEFAULT ''
);
INSERT INTO ev (tb, date_ev) VALUES ('Boite_Envoi', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE SEQUENCE IF NOT EXISTS boite_envoi_lot;
GO
-- The senders' queue: the rows still to send of one channel and workstation.
CREATE INDEX IF NOT EXISTS ix_boite_envoi_file ON boite_envoi (canal, poste, id)
    WHERE etat IN ('queued', 'sending');
CREATE INDEX IF NOT EXISTS ix_boite_envoi_lot ON boite_envoi (lot);
GO
-- The message templates the program sends by name.
INSERT INTO sauvgarde_grid (forme, name_grid, configuration, configuration_dorigine) VALUES
    ('Message_SMS', 'Credit',
     'Cher client, votre compte présente un crédit non réglé. Merci de passer le régler.',
     'عزيزي الزبون، لديكم دين غير مسدد. نرجو منكم المرور لتسويته.'),
    ('Message_SMS', 'Fêtes',
     'Bonnes fêtes ! Toute l''équipe vous souhaite de joyeuses fêtes.',
     'عيد مبارك! يتمنى لكم كل الفريق أعيادا سعيدة.'),
    ('Message_SMS', 'Arivage',
     'Bonjour, de nouveaux articles viennent d''arriver. Passez nous voir !',
     'مرحبا، لقد وصلت سلع جديدة. مرحبا بكم!'),
    ('Message_SMS', 'Produits_prêts',
     'Bonjour, votre commande est prête. Vous pouvez passer la récupérer.',
     'مرحبا، طلبيتكم جاهزة. يمكنكم المرور لاستلامها.')
ON CONFLICT DO NOTHING;
GO

#pragma once
// The generated catalogue that the benchmarks over many articles share.
#include "platform/db/Connection.h"

namespace korvel::bench {

// Designations "<part> <detail> <make> <model> <engine>", brands (some missing), references
// in the makers' styles, barcodes, and related references shared by groups of articles.
inline const char* kRemplir = R"SQL(
WITH w AS (SELECT
  ARRAY['FILTRE A HUILE','FILTRE A AIR','FILTRE A GASOIL','FILTRE HABITACLE','BOUGIE','BOUGIE DE PRECHAUFFAGE',
        'PLAQUETTE FREIN AVANT','PLAQUETTE FREIN ARRIERE','DISQUE DE FREIN','AMORTISSEUR AVANT','AMORTISSEUR ARRIERE',
        'COURROIE DE DISTRIBUTION','KIT EMBRAYAGE','ROULEMENT ROUE AVANT','ROULEMENT ROUE ARRIERE','POMPE A EAU',
        'RADIATEUR','THERMOSTAT','ROTULE DE DIRECTION','BIELLETTE','SILENTBLOC','JOINT DE CULASSE','ESSUIE GLACE',
        'AMPOULE H4','AMPOULE H7','BATTERIE','ALTERNATEUR','DEMARREUR','SONDE LAMBDA','CAPTEUR ABS'] AS piece,
  ARRAY['RENAULT CLIO','RENAULT MEGANE','PEUGEOT 206','PEUGEOT 308','DACIA LOGAN','DACIA SANDERO',
        'VOLKSWAGEN GOLF','HYUNDAI I10','KIA PICANTO','TOYOTA HILUX','CITROEN C3','FIAT PUNTO','SEAT IBIZA',
        'SKODA OCTAVIA','NISSAN QASHQAI','CHEVROLET AVEO','SUZUKI SWIFT','FORD FIESTA'] AS modele,
  ARRAY['1.5 DCI','1.6 HDI','1.2 ESSENCE','1.4 TDI','2.0 D','1.9 TD','1.6 16V','1.0 ESSENCE'] AS moteur,
  ARRAY['BOSCH','NGK','VALEO','MANN','PURFLUX','TRW','SKF','GATES','MONROE','KYB','DENSO','FERODO','SACHS',
        'LUK','CHAMPION','DELPHI','FEBI','HELLA','MAGNETI MARELLI','SNR'] AS marque,
  ARRAY['W','OC ','HU ','C ','BP','GDB','DF','VKBA ','K0','WA'] AS prefixe
)
INSERT INTO Article (Ref, Designation, Marque, Famille, Ref_OR, Code_Barre, Qte, Prix_Achat, Prix_01)
SELECT w.prefixe[1 + h.a % 10] || (100 + h.b % 900) || '/' || g,
       w.piece[1 + h.c % 30] || ' ' || w.modele[1 + h.d % 18] || ' ' || w.moteur[1 + h.a % 8]
           || CASE WHEN h.b % 3 = 0 THEN ' ' || w.marque[1 + h.e % 20] ELSE '' END,
       CASE WHEN g % 11 = 0 THEN NULL ELSE w.marque[1 + h.e % 20] END,
       split_part(w.piece[1 + h.c % 30], ' ', 1),
       CASE WHEN g % 4 = 0 THEN 'OR' || h.d % 20000 END,
       CASE WHEN g % 2 = 0 THEN (6130000000000 + g)::text END,
       CASE WHEN g % 5 = 0 THEN 0 ELSE 1 + g % 40 END,
       10 + g % 5000, 15 + g % 7000
  FROM w, generate_series(1, %1) AS g,
       LATERAL (SELECT hashint4(g) & 2147483647 AS a, hashint4(g + 7) & 2147483647 AS b,
                       hashint4(g + 13) & 2147483647 AS c, hashint4(g + 29) & 2147483647 AS d,
                       hashint4(g + 41) & 2147483647 AS e) AS h
)SQL";

// Fills Article with `count` generated articles and analyses it.
inline void fillArticleCatalogue(db::Connection& c, int count) {
    // A bulk load: the row triggers (lot rows, history) are not what is measured here.
    c.execSimple(QStringLiteral("ALTER TABLE article DISABLE TRIGGER USER"));
    c.execSimple(QString::fromLatin1(kRemplir).arg(count));
    c.execSimple(QStringLiteral("ALTER TABLE article ENABLE TRIGGER USER"));
    c.execSimple(QStringLiteral("VACUUM (ANALYZE) article"));
}

} // namespace korvel::bench

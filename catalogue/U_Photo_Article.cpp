#include "catalogue/U_Photo_Article.h"
#include "catalogue/U_Photo_Box.h"
#include "platform/db/Dataset.h"

#include <QGridLayout>

namespace korvel::catalogue {

QString TF_Photo_Article::SqlPhoto() {
    return QStringLiteral(
        "SELECT A.Ref, A.Photo_1, A.Photo_2, A.Photo_3, A.Photo_4, A.Nb_Photo AS Nombre_Photo "
        "FROM Article AS A WHERE A.Ref = :Ref");
}

TF_Photo_Article::TF_Photo_Article(QWidget* parent)
    : TPhoto_Fenetre(parent, SqlPhoto(),
                     {QStringLiteral("Photo_1"), QStringLiteral("Photo_2"), QStringLiteral("Photo_3"),
                      QStringLiteral("Photo_4")}) {
    setObjectName(QStringLiteral("F_Photo_Article"));
    setWindowTitle(QStringLiteral("Photo Article"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < 4; ++i) {
        Photos[i] = new TPhoto_Box(QStringLiteral("Photo_%1").arg(i + 1), this, false);
        g->addWidget(Photos[i], i / 2, i % 2);
        connect(Photos[i], &TPhoto_Box::doubleClicked, this, &TPhoto_Fenetre::Agrandir);
    }
}

void TF_Photo_Article::afficher() {
    const bool ligne = Photo->Active() && !Photo->IsEmpty();
    for (int i = 0; i < 4; ++i)
        Photos[i]->setBytes(
            ligne ? Photo->FieldByName(QStringLiteral("Photo_%1").arg(i + 1))->Value().toByteArray()
                  : QByteArray());
}

} // namespace korvel::catalogue

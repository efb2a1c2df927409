#include "printing/Module.h"
#include "platform/ui/FormFactory.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Nombre_Ticket.h"
#include "printing/U_Restore_Imprission.h"
#include "printing/U_Style_Impression.h"
#include "printing/U_T_EXEL.h"
#include "printing/U_Ticket.h"

namespace korvel::printing {

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_T_EXEL"), [](QWidget* p) { return new TF_T_EXEL(p); });
    ui::registerFormClass(QStringLiteral("TF_Imprimer"), [](QWidget* p) { return new TF_Imprimer(p); });
    ui::registerFormClass(QStringLiteral("TF_Ticket"), [](QWidget* p) { return new TF_Ticket(p); });
    ui::registerFormClass(QStringLiteral("TF_Nombre_Ticket"),
                          [](QWidget* p) { return new TF_Nombre_Ticket(p); });
    ui::registerFormClass(QStringLiteral("TF_Restore_Imprission"),
                          [](QWidget* p) { return new TF_Restore_Imprission(p); });
    // The style chooser of every report preview.
    InstallerApercuStyles();
}

} // namespace korvel::printing

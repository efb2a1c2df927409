#pragma once
// The template database that holds the whole company schema, installed by the
// real installer. Use it as TestDb db(korvel::test::schemaTemplate());
#include "tests/support/TestDb.h"
#include <QString>

namespace korvel::test {

// Registers the builder on first use and returns the template's name, which
// changes with the scripts so that a cluster never serves a stale schema.
QString schemaTemplate();

// The password the template gives to its user Admin.
QString schemaTemplateAdminPassword();

} // namespace korvel::test

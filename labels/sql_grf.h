#pragma once

#include <QString>

namespace korim {

class Dialeto;

// Statements of the label graphics upload. The IN-lists are those of KORIM.CLAUSULA_IN: key 99 holds
// the layouts whose packages are proposed, key 1 the packages chosen.
namespace sql {
// Packages the station's identification layout needs (:ID_LAYOUT_EXP).
QString pacotesDoLayoutEstacao();
// Every package, none selected.
QString pacotesGrf();
// The layouts of the key-99 list.
QString layoutsGrf();
// Packages of the layouts of the key-99 list.
QString pacotesDosLayoutsGrf();
// Files of the packages of the key-1 list, all selected, with a blank status.
QString arquivosGrf();
// Content of one file (:ID_ARQUIVOS_GRF).
QString conteudoArquivoGrf();
// Record of one file sent, committed at once; the user is the database login.
QString registrarImpressaoGrf(const Dialeto& d);
} // namespace sql

} // namespace korim

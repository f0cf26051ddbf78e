#pragma once

#include "tests/support/banco_teste.h"

namespace korim::teste {

// A small slaughter day for company 1 on CURRENT_DATE:
//   lot 1 (order 1, schedule 1, destination "UE"), pens C01 (10 males, item 1) and C02 (10 females,
//   item 2) from reception 1, transit document 1 (10 males and 10 females in band 2) with documents
//     1001 "105350012345678"  M, 20 months, breed 1 (Nelore), item 1
//     1002 "0105350087654321" F, born 30 months ago, breed 2 (Angus), item 2
//     1003 "10535004321001"  (14 characters, code 432100 at 8-13), item 1
//   lot 2 (order 2, company 2, destination "LISTA") with transit document 2 and document 2001.
// Destination "UE" (type P) disqualifies for the document, sex, age, chronology (CRONO30, max 30
// months), vaccination and "SB" reasons; "R#D.I.A." is listed with DESCLASSIFICA 0; the inactive
// reason "INATIVO" and the type-'X' destination "UE" never disqualify. Age brackets 1 to 5 (codes
// "1" to "5"), breeds 1 and 2, species 1 (male) and 2 (female) of genus 1.
void criaCenarioAbate(const BancoTeste& banco);

// A registration of today with a low sequence (id - 900, so the schedule still points at lot 1);
// `colunas` and `valores` add columns.
void registraHoje(const BancoTeste& banco, int id, int lote, int empresa, const QString& colunas = QString(),
                  const QString& valores = QString());

} // namespace korim::teste

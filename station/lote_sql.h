#pragma once

#include <QString>

namespace korim {

class Dialeto;

// Statements of the slaughter lot, the sequence and the station parameters.
namespace sql {

// The day's lots as the lot search dialog lists them (binds DATA_ABATE, EMPRESA).
QString pesquisaLote(const Dialeto& d);
// The day's lots of the schedule with their head counts, in schedule order, and the next sequence
// number of the day (binds EMPRESA, DATA_ABATE, EMPRESA_SEQUENCIA; 0 numbers across companies).
QString loteAbateAutomaticoEscala(const Dialeto& d);
// One lot with all its registrations (binds ID_LOTE_ABATE).
QString loteAbate(const Dialeto& d);
// The company's lots of the purchase orders of the date, in schedule order, with their head counts
// and the highest sequence registered in each (binds DATA, CODIGO_EMPRESA).
QString seqLote();
// The highest sequence of the date (binds DATA, CODIGO_EMPRESA; 0 means every company).
QString seqGlobal();
// Registrations of the date and company after a given one, newest first, each with the digest of
// what the board shows of it (binds data_abate, codigo_empresa, apos; 0 gives the whole day).
QString sequenciaGerada(const Dialeto& d);
// How many registrations of the date and company there are up to a given one, and the sum of their
// digests (binds data_abate, codigo_empresa, ate).
QString resumoSequenciasGeradas(const Dialeto& d);
// The company's parameter row with its two label layouts (binds EMPRESA).
QString parametrosEstacao();
// The station's reader type (binds estacao, codigo_empresa).
QString tipoLeitorEstacao();
// One line per age bracket, for the legend.
QString legendaIdade();

} // namespace sql
} // namespace korim

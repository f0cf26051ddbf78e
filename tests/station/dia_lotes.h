#pragma once

#include "tests/support/banco_teste.h"

namespace korim::teste {

// Company 1's parameter row; `atribuicoes` sets columns ("ponto_leitura_cracha_rastreab = 1, ...").
void criaParametros(const BancoTeste& banco, const QString& atribuicoes = QString());
void criaConfiguracao(const BancoTeste& banco, const QString& tipoSequencia, int buscarSeq,
                      const QString& codigoPais = QStringLiteral("NULL"));
// The day (CURRENT_DATE) of company 1: order 1 with lot 10 (schedule 1, 10 heads, destination "UE")
// and lot 11 (schedule 2, 5 heads); `empresa2` adds company 2's order 2 with lot 20.
void criaDiaLotes(const BancoTeste& banco, bool empresa2 = false);
// A registration of the lot at that sequence, ear tag "B<sequence>".
void registraNoLote(const BancoTeste& banco, int idLote, int sequencia, int empresa = 1);

} // namespace korim::teste

#pragma once

#include "framework/dialogos_roteirizados.h"
#include "station/tf_ponto_controle.h"
#include "tests/station/impressao_qt.h"
#include "tests/support/banco_teste.h"

#include <QColor>
#include <QStringList>
#include <memory>

namespace korim::teste {

// A real station window on a fresh database (company 1), shown under the offscreen platform and
// driven by key events; its dialogs answer from a script.
class JanelaEstacao : public TesteComBanco {
protected:
    void TearDown() override;

    // Company 1's parameter row; `atribuicoes` sets columns ("ponto_leitura_cracha_rastreab = 1, ...").
    void parametros(const QString& atribuicoes = QString());
    void configuracao(const QString& tipoSequencia, int buscarSeq,
                      const QString& codigoPais = QStringLiteral("NULL"));
    // The day (CURRENT_DATE) of company 1: order 1 with lot 10 (schedule 1, 10 heads, destination
    // "UE") and lot 11 (schedule 2, 5 heads); `empresa2` adds company 2's order 2 with lot 20.
    void criaDia(bool empresa2 = false);
    void registra(int idLote, int sequencia, int empresa = 1);

    void abre();
    void fecha();
    // A key to the focused control (the window when none has the focus).
    void tecla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
    void digita(const QString& texto);

    QString mensagem() const;
    QColor corMensagem() const;
    // Names of the shortcut panels painted in the highlight colour.
    QStringList destacados() const;
    qint32 estado() const { return janela->fluxo().operacaoTela.atalhoAcionado; }

    DialogosRoteirizados dialogos;
    std::unique_ptr<TF_PontoControleRastreabilidade1> janela;
};

} // namespace korim::teste

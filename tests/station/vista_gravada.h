/*
 * Stands in for the station's window so that a test can drive a FluxoEstacao and inspect the
 * result. Calls that would change the screen store their arguments in public members, apart from a
 * few that do nothing, and the query methods answer from those same members, so whatever the flow
 * wrote or the test preset comes back to the flow. Only the confirm click and the lot selection
 * call back into the flow, so fluxo must be set before either runs.
 */
#pragma once

#include "module/erro.h"
#include "module/nulavel.h"
#include "station/fluxo_estacao.h"
#include "station/vista_estacao.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace korim {
// Lets CampoEstacao be a QHash and QSet key. It sits in korim, not korim::teste, so that Qt's
// templates find it through the argument's namespace. The leading :: is needed because this
// overload hides Qt's global qHash, and an int does not convert to the enum.
inline size_t qHash(CampoEstacao campo, size_t semente = 0) {
    return ::qHash(int(campo), semente);
}
} // namespace korim

namespace korim::teste {

// The station's screen as a record of what the flow asked of it: the message line and its colour,
// the fields' texts, choices, enabled and highlighted fields, the entries and routines it ran.
// Confirm runs the flow's confirm as the window does; the lot dialog answers with `loteEscolhido`
// (null: cancelled).
class VistaGravada : public VistaEstacao {
public:
    struct Aviso {
        QString texto;
        int tamanhoFonte = 0;
        bool somErro = false;
    };

    // Not owned, and used without a null check by btnConfirmaClick and SelecionaLote.
    FluxoEstacao* fluxo = nullptr;

    QString mensagem;
    CorMensagem cor = CorMensagem::branca;
    QString mensagemTecnica;
    CorMensagem corTecnica = CorMensagem::branca;
    QString espera;
    QList<Aviso> avisos;
    QHash<CampoEstacao, QString> textos;
    QHash<CampoEstacao, Escolha> escolhas;
    QList<CampoEstacao> habilitados; // in the order they were enabled since the last shut
    QSet<CampoEstacao> destacados;
    QSet<CampoEstacao> ocultos; // panels the parameters hide
    QList<CampoEstacao> entradas;
    QStringList motivos;
    bool motivosMarcadosTodos = false;
    bool confirmaHabilitada = false;
    bool rfidRecusado = false;
    QString lote, quantidades, destino;
    std::optional<qint64> sequencia; // none: "?"
    int confirmacoes = 0;
    int etiquetasIdentificacao = 0;
    int etiquetasCouro = 0;
    bool rfidAtivo = false;
    bool aguardandoBrinco = false;
    bool etiquetaCouroVisivel = false;
    QVariant loteEscolhido;
    int selecoesLote = 0;
    // Taken once, at construction; a test that needs a fixed day overwrites it.
    QDate data = QDate::currentDate();

    void mostraMensagem(const QString& texto, CorMensagem c) override {
        mensagem = texto;
        cor = c;
    }
    void trocaTextoMensagem(const QString& texto) override { mensagem = texto; }
    QString textoMensagem() const override { return mensagem; }
    void mostraMensagemTecnica(const QString& texto, CorMensagem c, int) override {
        mensagemTecnica = texto;
        corTecnica = c;
    }
    void limpaMensagemTecnica() override { mensagemTecnica.clear(); }
    void limpaMensagens() override {
        mensagem.clear();
        mensagemTecnica.clear();
    }
    // Replaces the text alone: cor keeps the colour of the last mostraMensagem.
    void relataBancoIndisponivel(const ErroConexao&) override { mensagem = mensagemBancoIndisponivel(); }
    void aviso(const QString& texto, int tamanhoFonte, bool somErro) override {
        avisos << Aviso{texto, tamanhoFonte, somErro};
    }

    void FechaListas() override {}
    // Starts a new round of enabled fields. Texts, choices and confirmaHabilitada are left as they
    // were.
    void DesabilitaCampos() override {
        habilitados.clear();
        destacados.clear();
    }
    void habilitaCampo(CampoEstacao campo) override { habilitados << campo; }
    bool campoVisivel(CampoEstacao campo) const override { return !ocultos.contains(campo); }
    QString textoCampo(CampoEstacao campo) const override { return textos.value(campo); }
    void escreveCampo(CampoEstacao campo, const QString& texto) override { textos[campo] = texto; }
    void mostraIdadeMeses(const QString&) override {}
    // Three outcomes: the "?" fields get that text back and keep any stored choice;
    // desclassificacao loses its marks but keeps its list of reasons; other fields lose both text
    // and choice, after which escolhido returns a default Escolha.
    void limpaCampo(CampoEstacao campo) override {
        switch (campo) {
        case CampoEstacao::brinco:
        case CampoEstacao::cracha:
        case CampoEstacao::identificadorRFID:
            textos[campo] = QStringLiteral("?");
            break;
        case CampoEstacao::desclassificacao:
            motivosMarcadosTodos = false;
            break;
        default:
            textos[campo].clear();
            escolhas.remove(campo);
            break;
        }
    }
    void aguardaBrinco(bool mostra) override { aguardandoBrinco = mostra; }
    void destacaAtalho(CampoEstacao campo, bool destaque) override {
        if (destaque)
            destacados.insert(campo);
        else
            destacados.remove(campo);
    }
    void habilitaConfirma(bool habilita) override { confirmaHabilitada = habilita; }
    bool confirmaHabilitado() const override { return confirmaHabilitada; }
    void PintaAnomalias() override {}
    void sinalizaRFID(bool recusado) override { rfidRecusado = recusado; }
    void mostraEspera(const QString& texto) override { espera = texto; }

    Escolha escolhido(CampoEstacao campo) const override { return escolhas.value(campo); }
    // A null value means no choice and removes the entry. Otherwise the value also supplies its
    // own label: 7 is stored with the text "7".
    void escolhe(CampoEstacao campo, const QVariant& valor) override {
        if (valor.isNull())
            escolhas.remove(campo);
        else
            escolhas[campo] = {valor, valor.toString()};
    }
    // The code is stored as given, without looking it up in a list, and its digits serve as the
    // label.
    void escolheRacaPorCodigo(qint64 codigoRaca) override {
        escolhas[CampoEstacao::raca] = {QVariant(codigoRaca), QString::number(codigoRaca)};
    }
    // Marks are all or nothing: with three reasons listed, this returns three or none. The flag is
    // kept apart from the list, so reasons added after marcaMotivos(true) count as marked too.
    QStringList motivosMarcados() const override { return motivosMarcadosTodos ? motivos : QStringList(); }
    int quantidadeMotivos() const override { return int(motivos.size()); }
    void esvaziaMotivos() override { motivos.clear(); }
    void adicionaMotivo(const QString& sigla) override { motivos << sigla; }
    void marcaMotivos(bool marcados) override { motivosMarcadosTodos = marcados; }

    QDate dataAbate() const override { return data; }
    QString rotuloLote() const override { return lote; }
    void mostraRotulosLote(const QString& l, const QString& q, const QString& d) override {
        lote = l;
        quantidades = q;
        destino = d;
    }
    void mostraSequencia(std::optional<qint64> s) override { sequencia = s; }
    void mostraEtiquetaCouro(bool mostra) override { etiquetaCouroVisivel = mostra; }

    // entradas is not emptied by DesabilitaCampos, so it keeps the whole history of entries while
    // habilitados covers the current round.
    void Entrada(CampoEstacao campo) override {
        entradas << campo;
        habilitaCampo(campo);
    }
    // The operator's choice in the lot dialog: the lot read again by its id, as the dialog's row.
    void SelecionaLote() override {
        // Counted before the answer is looked at, so a cancelled dialog counts too.
        ++selecoesLote;
        // Both clearing calls run on a cancelled dialog as well, and come before the new id is
        // stored.
        fluxo->LimpaRegistro();
        fluxo->LimpaTagRFID();
        if (!loteEscolhido.isNull()) {
            // The id and the flag go in before AtualizaLote, which takes no argument and so has to
            // find the lot in the flow's own state.
            fluxo->RegistroAbate.idLoteAbate = loteEscolhido;
            fluxo->operacaoTela.selecionouLoteAbate = true;
            fluxo->AtualizaLote();
            fluxo->CarregaSiglas(loteEscolhido);
        }
        // Derived again from the id now in the record: the flag ends false whenever no id remains,
        // even if it was set to true above.
        fluxo->operacaoTela.selecionouLoteAbate = !ehNulo(fluxo->RegistroAbate.idLoteAbate);
    }
    void CarregaGeneros() override {}
    void CarregaCarimbos(const QVariant&) override {}
    void CarregaSequenciasGeradas() override {}
    void EmitirEtiquetaIdentificacao() override { ++etiquetasIdentificacao; }
    void EmitirEtiquetaCouro() override { ++etiquetasCouro; }
    // Counts the click whatever confirmaHabilitada says, and before confirma runs, so a confirm
    // that the flow turns down is counted as well.
    void btnConfirmaClick() override {
        ++confirmacoes;
        fluxo->confirma();
    }
    bool leitorRFIDAtivo() const override { return rfidAtivo; }
};

} // namespace korim::teste

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace korim {

class ErroConexao;

// Colours of the message lines.
enum class CorMensagem { branca, vermelha };

// The fields of the screen, each with its shortcut panel.
enum class CampoEstacao {
    lote,
    brinco,
    cracha,
    identificadorRFID,
    sexo,
    idade,
    raca,
    desclassificacao,
    genero,
    carimbo,
    tipificacao,
    qualidade,
    confirma,
};

// The row chosen in a lookup box: its key and the text it shows (both null without a row).
struct Escolha {
    QVariant chave;
    QVariant texto;
};

// The screen as the station's flow sees it: what it shows, what the operator typed or chose, and
// the routines that stay with the widgets (lists of the lookup boxes, the lot dialog, the labels).
class VistaEstacao {
public:
    virtual ~VistaEstacao() = default;

    // --- message lines ---
    virtual void mostraMensagem(const QString& texto, CorMensagem cor) = 0;
    // The text only; the line keeps its colour.
    virtual void trocaTextoMensagem(const QString& texto) = 0;
    virtual QString textoMensagem() const = 0;
    virtual void mostraMensagemTecnica(const QString& texto, CorMensagem cor, int tamanhoFonte = 0) = 0;
    virtual void limpaMensagemTecnica() = 0;
    virtual void limpaMensagens() = 0;
    virtual void relataBancoIndisponivel(const ErroConexao& e) = 0;
    // The notice dialog, OK only.
    virtual void aviso(const QString& texto, int tamanhoFonte, bool somErro) = 0;

    // --- fields ---
    virtual void FechaListas() = 0;
    // Every field shut and unhighlighted; the panels that depend on parameters follow them.
    virtual void DesabilitaCampos() = 0;
    // Enabled with the focus, its text selected.
    virtual void habilitaCampo(CampoEstacao campo) = 0;
    // The field's panel is shown (typification and quality, genus, stamp may be hidden).
    virtual bool campoVisivel(CampoEstacao campo) const = 0;
    virtual QString textoCampo(CampoEstacao campo) const = 0;
    virtual void escreveCampo(CampoEstacao campo, const QString& texto) = 0;
    // The months beside the age field.
    virtual void mostraIdadeMeses(const QString& texto) = 0;
    // Back to empty: "?" in the ear tag, badge and RFID fields, no row in the lookup boxes, no
    // reason marked.
    virtual void limpaCampo(CampoEstacao campo) = 0;
    // The "waiting for the ear tag" panel.
    virtual void aguardaBrinco(bool mostra) = 0;
    // The field's shortcut panel in the highlight colour, or back to silver.
    virtual void destacaAtalho(CampoEstacao campo, bool destaque) = 0;
    virtual void habilitaConfirma(bool habilita) = 0;
    virtual bool confirmaHabilitado() const = 0;
    virtual void PintaAnomalias() = 0;
    // The RFID field in red while a tag already read is refused; the message clears itself later.
    virtual void sinalizaRFID(bool recusado) = 0;
    // What the message line shows while it has no message of its own.
    virtual void mostraEspera(const QString& texto) = 0;

    // --- lookup boxes and the reasons of the manual disqualification ---
    virtual Escolha escolhido(CampoEstacao campo) const = 0;
    // The breed by its code; typification, quality, genus and stamp by their id; null clears.
    virtual void escolhe(CampoEstacao campo, const QVariant& valor) = 0;
    virtual void escolheRacaPorCodigo(qint64 codigoRaca) = 0;
    virtual QStringList motivosMarcados() const = 0;
    virtual int quantidadeMotivos() const = 0;
    virtual void esvaziaMotivos() = 0;
    virtual void adicionaMotivo(const QString& sigla) = 0;
    virtual void marcaMotivos(bool marcados) = 0;

    // --- lot ---
    virtual QDate dataAbate() const = 0;
    virtual QString rotuloLote() const = 0;
    virtual void mostraRotulosLote(const QString& lote, const QString& quantidades,
                                   const QString& destino) = 0;
    // The next slaughter sequence; none ("?") while the lot has none to give.
    virtual void mostraSequencia(std::optional<qint64> sequencia) = 0;
    virtual void mostraEtiquetaCouro(bool mostra) = 0;

    // --- routines that stay with the widgets ---
    // The entry of a field (F1, F5..F11): its list opened, the field enabled, its value captured.
    virtual void Entrada(CampoEstacao campo) = 0;
    // The lot dialog.
    virtual void SelecionaLote() = 0;
    virtual void CarregaGeneros() = 0;
    virtual void CarregaCarimbos(const QVariant& idLoteAbate) = 0;
    virtual void CarregaSequenciasGeradas() = 0;
    virtual void EmitirEtiquetaIdentificacao() = 0;
    virtual void EmitirEtiquetaCouro() = 0;
    virtual void btnConfirmaClick() = 0;
    // Reader 2 (RFID) in use at this workstation.
    virtual bool leitorRFIDAtivo() const = 0;
};

} // namespace korim

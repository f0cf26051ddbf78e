// Keys: the window's own (key preview), the fields that take their keys themselves, the two prompts
// and the keyboard-emulating barcode reader.
#include "station/tf_ponto_controle.h"

#include "framework/dialogos.h"
#include "module/datas.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/caixa_marcavel.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace korim {

namespace {
// Qt reports the main Enter and the keypad Enter as two different keys.
bool ehEnter(int tecla) {
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}
bool modoAutomaticoAtivo(const TParametros& p) {
    return p.modoDesclassificacaoRastreab == ModoDesclassificacao::calculado;
}

// The sex field left empty by the operator is not informed, whatever the evaluation mode.
void sexoDoCampo(const QLineEdit& campo, TRegistroAbate& r) {
    // This only erases the value. A typed F or M has already been stored by teclaEdtSexo, so a
    // filled field needs nothing here.
    if (naoInformado(campo.text()))
        r.sexo.value = QVariant();
}
} // namespace

void TF_PontoControleRastreabilidade1::FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    TCF_Single_Form7::FormKeyDown(sender, key, shift);
    // doTecla gives zero for a key that is no shortcut, so a nonzero state both identifies the key
    // and selects what the flow runs. The key is zeroed first, which marks it as handled.
    if (const qint32 estado = atalho::doTecla(key)) {
        key = 0;
        protegido([this, estado] { fluxo_.executaEstado(estado); });
        return;
    }
    const bool ctrlShift = (shift & Qt::ControlModifier) && (shift & Qt::ShiftModifier);
    if (ctrlShift && key == Qt::Key_B) {
        key = 0;
        protegido([this] { promptCodigoBarras(); });
    } else if (ctrlShift && key == Qt::Key_D) {
        key = 0;
        protegido([this] { promptDataAbate(); });
    }
}

// Handles characters in a fixed order: an Enter that ends a barcode, then the base form's
// handling, then the second-copy panel, and last the collecting of barcode characters. The
// collected text lives in vCodigoBarraUSB, which coletaCodigoBarraUSB also fills; an empty buffer
// means that no reading is in progress.
void TF_PontoControleRastreabilidade1::FormKeyPress(QObject* sender, QChar& key) {
    const bool enter = key.unicode() == 13;
    const auto encerraCodigoBarraUSB = [this] {
        // The leading X is only the reader's prefix: "Xab12" is handed on as "AB12". The buffer is
        // emptied before the flow runs, so keys that arrive meanwhile start from a clean state.
        const QString leitura = vCodigoBarraUSB.mid(1).toUpper();
        vCodigoBarraUSB.clear();
        protegido([this, leitura] { fluxo_.TrataLeitura(leitura); });
    };
    // The Enter that ends a keyboard-emulating reader's barcode belongs to the barcode: moving the
    // focus with it could enter the badge field and turn an ear tag into a badge read.
    if (enter && !vCodigoBarraUSB.isEmpty()) {
        key = QChar();
        encerraCodigoBarraUSB();
        return;
    }
    if (enter) {
        // Enter walks to the next field, never into the badge field: entering it empties the badge and
        // moves to the badge state, which only F4 (or the operator's click) may do.
        const Qt::FocusPolicy politica = edtCracha->focusPolicy();
        // With ClickFocus the badge field drops out of the Tab chain for the length of the base
        // call but still accepts the mouse. The previous policy is put back right after.
        edtCracha->setFocusPolicy(Qt::ClickFocus);
        TCF_Single_Form7::FormKeyPress(sender, key);
        edtCracha->setFocusPolicy(politica);
    } else {
        TCF_Single_Form7::FormKeyPress(sender, key);
    }

    // While the second-copy panel is open, Enter also answers it: a sequence above zero confirms,
    // and zero or an empty field closes the panel.
    if (enter && !PanelSequenciaAbate->isHidden()) {
        if (edtSequenciaAbate->Value() > 0)
            protegido([this] { confirmaSegundaVia(); });
        else
            encerrarSegundaVia();
    }

    // A keyboard-emulating reader sends "X" + the barcode + Enter; nothing of it reaches a field.
    if ((key == u'x' || key == u'X') && !vCodigoBarraUSB.toUpper().startsWith(u'X')) {
        // An X starts a reading only when none has begun. A later X is part of the barcode, so
        // "XAX1" yields "AX1".
        vCodigoBarraUSB = QString(key);
        key = QChar();
        return;
    }
    if (vCodigoBarraUSB.isEmpty())
        return;
    // A null character also ends the reading; other characters are added to the buffer and nulled
    // so that they reach no field.
    if (key.isNull() || key.unicode() == 13) {
        encerraCodigoBarraUSB();
    } else {
        vCodigoBarraUSB += key;
        key = QChar();
    }
}

// Collects the reader's keys straight from key events, using the same buffer and the same X rule
// as FormKeyPress. True means that the key was taken and must go no further. While confirmando_ is
// set, finished readings and the Ctrl+Shift+B prompt are queued in leiturasAdiadas_ instead of
// being run.
bool TF_PontoControleRastreabilidade1::coletaCodigoBarraUSB(const QKeyEvent& tecla) {
    const Qt::KeyboardModifiers m = tecla.modifiers();
    if (confirmando_ && (m & Qt::ControlModifier) && (m & Qt::ShiftModifier) && tecla.key() == Qt::Key_B) {
        leiturasAdiadas_.append({OrigemAdiada::promptCodigoBarras, QString()});
        return true;
    }
    const QString texto = tecla.text();
    // Keys without text, such as a Shift press between two letters, give a null character. They
    // fall through to the final false and leave the buffer as it is.
    const QChar c = texto.size() == 1 ? texto.at(0) : QChar();
    if ((c == u'x' || c == u'X') && !vCodigoBarraUSB.toUpper().startsWith(u'X')) {
        vCodigoBarraUSB = QString(c);
        return true;
    }
    if (vCodigoBarraUSB.isEmpty())
        return false;
    if (ehEnter(tecla.key())) {
        const QString leitura = vCodigoBarraUSB.mid(1).toUpper();
        vCodigoBarraUSB.clear();
        if (confirmando_)
            leiturasAdiadas_.append({OrigemAdiada::leitor, leitura});
        else
            protegido([this, leitura] { fluxo_.TrataLeitura(leitura); });
        return true;
    }
    if (!c.isNull() && c.isPrint()) {
        vCodigoBarraUSB += c;
        return true;
    }
    return false;
}

void TF_PontoControleRastreabilidade1::promptCodigoBarras() {
    const std::optional<QString> resposta = dialogos().entrada(
        this, QStringLiteral("Código de Barras - MANUAL"), QStringLiteral("Código de Barras:"), QString());
    // A cancelled prompt and a blank answer both do nothing. Otherwise the typed code enters by
    // ComDataPacketPacket in upper case.
    if (resposta && !resposta->trimmed().isEmpty())
        ComDataPacketPacket(resposta->toUpper());
}

void TF_PontoControleRastreabilidade1::promptDataAbate() {
    const std::optional<QString> resposta = dialogos().entrada(this, QStringLiteral("Alteração Data Abate"),
                                                               QStringLiteral("Data Abate:"), QString());
    if (!resposta || resposta->trimmed().isEmpty())
        return;
    // A blank answer has already returned and left the date alone; text that cannot be read as a
    // date selects the database server's current date.
    const QDate lida = lerData(*resposta);
    setDataAbate(lida.isValid() ? lida : DataServidor(db_).date());
}

// --- fields that take their own keys ----------------------------------------------------------------

bool TF_PontoControleRastreabilidade1::filtraCampo(QObject* campo, QEvent* evento) {
    // Returning true stops the event before the field sees it. Focus events return false so that
    // the widget still does its own focus handling after entraCampo or saiCampo.
    switch (evento->type()) {
    case QEvent::FocusIn:
        protegido([this, campo] { entraCampo(campo); });
        return false;
    case QEvent::FocusOut:
        protegido([this, campo] { saiCampo(campo); });
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    if (keyPreview())
        return false; // the window has seen the key already
    auto* tecla = static_cast<QKeyEvent*>(evento);
    bool consumida = false;
    protegido([&] {
        if (campo == edtBrinco)
            consumida = teclaEdtBrinco(tecla->key());
        else if (campo == edtCracha)
            consumida = teclaEdtCracha(tecla->key());
        else if (campo == edtIdentificadorRFID)
            consumida = teclaEdtIdentificadorRFID(tecla->key());
        else if (campo == edtSexo)
            consumida = teclaEdtSexo(tecla);
        else if (campo == edtIdade)
            consumida = teclaEdtIdade(tecla);
        else
            consumida = teclaCaixa(campo, tecla->key());
    });
    return consumida;
}

void TF_PontoControleRastreabilidade1::entraCampo(QObject* campo) {
    // Inside one of these fields the window's key preview is off, which is what lets filtraCampo
    // handle the keys. saiCampo turns it on again, so the two must stay paired.
    setKeyPreview(false);
    if (campo == edtBrinco) {
        if (!operacaoTela.leuBrinco)
            edtBrinco->clear();
    } else if (campo == edtCracha) {
        // The badge is emptied on each entry, even when one was read, whereas the ear tag above
        // keeps a value that was already read.
        edtCracha->clear();
        operacaoTela.atalhoAcionado = atalho::cracha;
        fluxo_.DestacaAtalho();
    }
}

// Leaving a field settles its value. In automatic mode sex and age are evaluated by the flow;
// otherwise sex is just cleared when empty and age is matched to its range. The boxes run their
// own exit steps.
void TF_PontoControleRastreabilidade1::saiCampo(QObject* campo) {
    setKeyPreview(true);
    if (campo == edtSexo) {
        if (modoAutomaticoAtivo(Parametros))
            fluxo_.AvaliaSexo();
        else
            sexoDoCampo(*edtSexo, RegistroAbate);
    } else if (campo == edtIdade) {
        if (modoAutomaticoAtivo(Parametros))
            fluxo_.AvaliaIdade();
        else
            fluxo_.BuscaFaixaIdade();
    } else if (campo == dblkDesclassificacao) {
        RegistroAbate.anomalias.desclassificadoCanaleta = dblkDesclassificacao->algumMarcado();
    } else if (campo == dblkRaca) {
        fluxo_.SaidaRaca();
    } else if (campo == DBLkGenero) {
        fluxo_.SaidaGenero();
    } else if (campo == DBLkTipificacao) {
        fluxo_.SaidaTipificacao();
    } else if (campo == DBLkQualidade) {
        fluxo_.SaidaQualidade();
    }
}

// A shortcut or Enter pressed before a tag was read first validates what the field holds. The
// field's own shortcut stops there, while another one goes on to its state. Enter returns false so
// that it can still move the focus.
bool TF_PontoControleRastreabilidade1::teclaEdtBrinco(int tecla) {
    if (const qint32 estado = atalho::doTecla(tecla)) {
        if (!operacaoTela.leuBrinco)
            fluxo_.ValidaLeitura();
        if (estado != atalho::brinco)
            fluxo_.executaEstado(estado);
        return true;
    }
    if (ehEnter(tecla)) {
        if (!operacaoTela.leuBrinco)
            fluxo_.ValidaLeitura();
        return false;
    }
    // Another key than a shortcut or Enter marks the tag as typed by hand, before the field
    // receives the character.
    operacaoTela.brincoManual = 1;
    return false;
}

bool TF_PontoControleRastreabilidade1::teclaEdtCracha(int tecla) {
    if (const qint32 estado = atalho::doTecla(tecla)) {
        if (!operacaoTela.leuCracha)
            fluxo_.ValidaLeitura();
        if (estado != atalho::cracha)
            fluxo_.executaEstado(estado);
        return true;
    }
    if (ehEnter(tecla) && !operacaoTela.leuCracha)
        fluxo_.ValidaLeitura();
    return false;
}

bool TF_PontoControleRastreabilidade1::teclaEdtIdentificadorRFID(int tecla) {
    if (const qint32 estado = atalho::doTecla(tecla)) {
        fluxo_.executaEstado(estado);
        return true;
    }
    // Enter runs the state and still returns false, so the key is passed on as well.
    if (ehEnter(tecla))
        fluxo_.executaEstado(atalho::enterCampo);
    return false;
}

// Shortcut and Enter share one path: preview on, value settled, state run, and for Enter the move
// to the next field. The value has to be settled before executaEstado, which runs the flow's next
// step.
bool TF_PontoControleRastreabilidade1::teclaEdtSexo(QKeyEvent* evento) {
    const int tecla = evento->key();
    const qint32 estado = atalho::doTecla(tecla);
    if (estado || ehEnter(tecla)) {
        setKeyPreview(true);
        if (modoAutomaticoAtivo(Parametros))
            fluxo_.AvaliaSexo();
        else
            sexoDoCampo(*edtSexo, RegistroAbate);
        fluxo_.executaEstado(estado ? estado : atalho::enterCampo);
        if (!estado)
            passaEnter(edtSexo);
        return true;
    }
    // Backspace carries a control character as its text, so without this exit the last line would
    // swallow it and the field could not be corrected.
    if (tecla == Qt::Key_Backspace)
        return false;
    const QString digitado = evento->text().toUpper();
    if (digitado == QStringLiteral("F") || digitado == QStringLiteral("M")) {
        edtSexo->setText(digitado);
        RegistroAbate.sexo.value = QVariant(digitado);
    }
    // Keys with text are consumed, because F and M were already written above in upper case: "m"
    // stores "M", "k" is dropped. Arrows have no text and go on to the field.
    return !digitado.isEmpty();
}

bool TF_PontoControleRastreabilidade1::teclaEdtIdade(QKeyEvent* evento) {
    const int tecla = evento->key();
    const qint32 estado = atalho::doTecla(tecla);
    if (estado || ehEnter(tecla)) {
        setKeyPreview(true);
        if (modoAutomaticoAtivo(Parametros))
            fluxo_.AvaliaIdade();
        else
            fluxo_.BuscaFaixaIdade();
        fluxo_.executaEstado(estado ? estado : atalho::enterCampo);
        if (!estado)
            passaEnter(edtIdade);
        return true;
    }
    const QString digitado = evento->text();
    // Plain ASCII letters are swallowed; digits and editing keys reach the field.
    return !digitado.isEmpty() && digitado.at(0).isLetter() && digitado.at(0).unicode() < 128;
}

bool TF_PontoControleRastreabilidade1::teclaCaixa(QObject* caixa, int tecla) {
    const qint32 estado = atalho::doTecla(tecla);
    if (!estado && !ehEnter(tecla)) {
        // Left, Up, Right and Down have consecutive codes in Qt, so this range covers the four
        // arrows. They call the search with empty text, other keys with the character they stand
        // for.
        if (tecla >= Qt::Key_Left && tecla <= Qt::Key_Down)
            pesquisaCaixa(caixa, QString());
        else if (const QString caractere = CaixaLookup::caracterePesquisa(tecla); !caractere.isEmpty())
            pesquisaCaixa(caixa, caractere);
        return false;
    }
    if (caixa == dblkRaca) {
        // The breed is captured here only in automatic mode; the other boxes are captured in both
        // modes.
        if (modoAutomaticoAtivo(Parametros))
            fluxo_.CapturaRaca();
    } else if (caixa == DBLkGenero) {
        fluxo_.CapturaGenero();
    } else if (caixa == DBLkTipificacao) {
        fluxo_.CapturaTipificacao();
    } else if (caixa == DBLkQualidade) {
        fluxo_.CapturaQualidade();
    } else if (caixa == dblkCarimbo) {
        fluxo_.CapturaCarimbo();
    } else if (caixa == dblkDesclassificacao) {
        fluxo_.MarcaDesclassificacaoManual();
    }
    // Preview goes back on before the state runs, since the state may move the focus to another
    // field.
    setKeyPreview(true);
    fluxo_.executaEstado(estado ? estado : atalho::enterCampo);
    if (!estado)
        passaEnter(caixa);
    return true;
}

// A field that passes Enter on lets the window have it: the focus goes to the next field.
void TF_PontoControleRastreabilidade1::passaEnter(QObject* campo) {
    // Character 13 is the Enter that FormKeyPress tests for, so the move follows the same rule
    // that keeps the badge field out of the walk.
    QChar enter(13);
    FormKeyPress(campo, enter);
}

} // namespace korim

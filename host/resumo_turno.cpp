/*
 * Collects what happened in a scripted shift and writes it as one text report. Messages go into
 * groups, one per animal, in the order they arrive; failures are also kept apart for the closing
 * count. Slaughter records come in one call, with the last id from before the shift, which is how
 * new records are told from older ones. Label counts are taken by scanning printer files for ZPL
 * start and end marks.
 */
#include "host/resumo_turno.h"

#include <QFile>
#include <QFileInfo>

namespace korim::host {

void ContagemEtiquetasZpl::ler(QByteArrayView pedaco) {
    for (const char c : pedaco) {
        // The last two characters are kept between calls, so a mark split between pieces is still
        // seen: "^X" ending one piece and "A" starting the next open a label.
        if (penultimo_ == '^' && (ultimo_ == 'X' || ultimo_ == 'x')) {
            if (c == 'A' || c == 'a') {
                // A label counts when it closes, and only if it was opened: "^XA^XA^XZ" gives 1,
                // while "^XZ" alone or an unclosed "^XA" gives 0.
                aberta_ = true;
            } else if ((c == 'Z' || c == 'z') && aberta_) {
                aberta_ = false;
                ++etiquetas_;
            }
        }
        penultimo_ = ultimo_;
        ultimo_ = c;
    }
}

ArquivoEtiquetas contarEtiquetas(const QString& caminho) {
    ArquivoEtiquetas a{caminho, 0, {}};
    if (!QFileInfo::exists(caminho)) {
        a.problema = QStringLiteral("o arquivo não existe");
        return a;
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        a.problema = QStringLiteral("não foi lido: ") + f.errorString();
        return a;
    }
    ContagemEtiquetasZpl contagem;
    // A long shift's file is read in pieces, never whole.
    QByteArray pedaco(64 * 1024, Qt::Uninitialized);
    qint64 lidos = 0;
    // Only the bytes just read are passed on, as the rest of the buffer may hold an earlier piece.
    // Zero ends the file; a negative result is an error, handled below.
    while ((lidos = f.read(pedaco.data(), pedaco.size())) > 0)
        contagem.ler(QByteArrayView(pedaco.constData(), lidos));
    if (lidos < 0)
        a.problema = QStringLiteral("não foi lido até o fim: ") + f.errorString();
    a.etiquetas = contagem.etiquetas();
    return a;
}

// Messages noted before the first animal get an opening group. Use the reference at once: adding a
// group may move the list's storage.
ResumoTurno::Grupo& ResumoTurno::atual() {
    if (grupos_.isEmpty())
        grupos_ << Grupo{QStringLiteral("abertura do turno"), {}};
    return grupos_.last();
}

void ResumoTurno::novoAnimal(const QString& rotulo) {
    // Labelled animals are counted too, so the labels "", "A", "" give "animal 1", "A" and "animal
    // 3".
    ++animais_;
    grupos_ << Grupo{
        rotulo.trimmed().isEmpty() ? QStringLiteral("animal %1").arg(animais_) : rotulo.trimmed(), {}};
}

void ResumoTurno::anotar(const QString& texto) {
    atual().linhas << texto;
}

void ResumoTurno::anotarFalha(const QString& texto) {
    // Kept twice: in the group to show when it happened, and in this list for the total at the
    // end.
    falhas_ << texto;
    atual().linhas << QStringLiteral("FALHA: ") + texto;
}

void ResumoTurno::definirRegistros(const QDate& data, double empresa, const QList<RegistroResumo>& registros,
                                   qint64 idAntesDoTurno) {
    data_ = data;
    empresa_ = empresa;
    // An empty list still counts as listed, and texto() then prints "(nenhum)". Once set, it takes
    // precedence over a reason from definirSemRegistros.
    registros_ = registros;
    idAntesDoTurno_ = idAntesDoTurno;
}

void ResumoTurno::definirSemRegistros(const QString& motivo) {
    motivoSemRegistros_ = motivo;
}

int ResumoTurno::gravadosNoTurno() const {
    int n = 0;
    // Relies on ids that rise: with 120 as the last id before the shift, records 119, 120, 121 and
    // 122 give 2.
    if (registros_)
        for (const RegistroResumo& r : *registros_)
            n += r.idRegistroAbate > idAntesDoTurno_ ? 1 : 0;
    return n;
}

QString ResumoTurno::texto() const {
    QStringList t;
    t << QStringLiteral("===== Resumo do turno =====");
    t << QStringLiteral("Mensagens por animal:");
    for (const Grupo& g : grupos_) {
        t << QStringLiteral("  [%1]").arg(g.rotulo);
        if (g.linhas.isEmpty())
            t << QStringLiteral("    (nenhuma mensagem)");
        for (const QString& l : g.linhas)
            t << QStringLiteral("    ") + l;
    }
    if (registros_) {
        // Format 'f' with no decimals prints the whole number; the default would turn 1234567 into
        // 1.23457e+06.
        t << QStringLiteral("Registros de abate de %1, empresa %2:")
                 .arg(data_.toString(QStringLiteral("dd/MM/yyyy")))
                 .arg(QString::number(empresa_, 'f', 0));
        if (registros_->isEmpty())
            t << QStringLiteral("  (nenhum)");
        else
            t << QStringLiteral("  Seq    Brinco                Sexo  Classificação");
        for (const RegistroResumo& r : *registros_) {
            // Negative widths align to the left, and sequence 7 is shown as "0007". The widths 5,
            // 20 and 4 match the spacing of the heading above, so change them together.
            QString linha =
                QStringLiteral("  %1  %2  %3  %4%5")
                    .arg(QString::number(r.sequenciaAbate).rightJustified(4, u'0'), -5)
                    .arg(r.numeroBrinco, -20)
                    .arg(r.sexo, -4)
                    .arg(r.resultadoClassificacao, -13)
                    .arg(r.idRegistroAbate > idAntesDoTurno_ ? QStringLiteral(" (gravado neste turno)")
                                                             : QString());
            // Without the "recorded in this shift" note, the padding of the last column would
            // leave blanks at the end.
            while (linha.endsWith(u' '))
                linha.chop(1);
            t << linha;
        }
        t << QStringLiteral("Registros gravados neste turno: %1").arg(gravadosNoTurno());
    } else if (!motivoSemRegistros_.isEmpty()) {
        t << QStringLiteral("Registros de abate: não listados (%1)").arg(motivoSemRegistros_);
    }
    if (!etiquetas_.isEmpty()) {
        t << QStringLiteral("Etiquetas impressas:");
        for (const ArquivoEtiquetas& a : etiquetas_) {
            const QString quantas = a.problema.isEmpty()
                                        ? QStringLiteral("%1 etiqueta(s)").arg(a.etiquetas)
                                        : QStringLiteral("nenhuma etiqueta contada (%1)").arg(a.problema);
            t << QStringLiteral("  %1: %2").arg(a.caminho, quantas);
        }
    }
    t << (falhas_.isEmpty() ? QStringLiteral("Roteiro cumprido sem falhas.")
                            : QStringLiteral("Falhas do roteiro: %1").arg(falhas_.size()));
    for (const QString& f : falhas_)
        t << QStringLiteral("  ") + f;
    return t.join(u'\n') + u'\n';
}

} // namespace korim::host

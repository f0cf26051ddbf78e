// The lot (taken from the schedule or refreshed after a registration), its lists and the sequence.
#include "station/fluxo_estacao.h"

#include "module/campos_registro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/elegibilidade.h"
#include "station/lote_sql.h"
#include "station/sequencia_abate.h"
#include "station/valores_parametro.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

namespace korim {

namespace {

// Prepares only when the text differs from the one the query already holds, so repeated calls for
// the same statement just bind new values. The statements depend on the database dialect, not on
// the data, so the comparison normally matches from the second call on.
void prepara(Consulta& q, const QString& texto) {
    if (q.sql() != texto)
        q.preparar(texto);
}

// Numeric columns may arrive as doubles; going through comoInteiro keeps a count of 50 from
// showing with a fraction.
QString textoNumero(const QVariant& v) {
    if (ehNumero(v))
        return QString::number(comoInteiro(v));
    return comoTexto(v);
}

} // namespace

// Both counts must be numbers: 50 registered of 50 is closed, 49 of 50 is not. When either count
// is missing, this and loteComSaldo() are both false, so one cannot replace the negation of the
// other.
bool FluxoEstacao::loteEncerrado() const {
    const TRegistroAbate& r = RegistroAbate;
    return ehNumero(r.quantidadeCbAbatidaLote) && ehNumero(r.quantidadeCbLote) &&
           comoDouble(r.quantidadeCbAbatidaLote) >= comoDouble(r.quantidadeCbLote);
}

bool FluxoEstacao::loteComSaldo() const {
    const TRegistroAbate& r = RegistroAbate;
    return ehNumero(r.quantidadeCbAbatidaLote) && ehNumero(r.quantidadeCbLote) &&
           comoDouble(r.quantidadeCbAbatidaLote) < comoDouble(r.quantidadeCbLote);
}

// With a query, it must stand on a row of one of the lot statements. With nullptr every column
// reads as a null value, which is how limpaDadosLote() clears the same set of fields without a
// second list to maintain.
void FluxoEstacao::copiaDadosLote(const Consulta* q) {
    auto col = [q](const char16_t* nome) { return q ? q->valor(QString::fromUtf16(nome)) : QVariant(); };
    TRegistroAbate& r = RegistroAbate;
    r.idOrdemCompraGado = col(u"ID_ORDEM_COMPRA_GADO");
    r.idLoteAbate = col(u"ID_LOTE_ABATE");
    r.numeroLoteAbate = col(u"NUMERO_LOTE");
    r.quantidadeCbLote = col(u"QUANTIDADE_CABECAS");
    r.quantidadeCbAbatidaLote = col(u"QUANTIDADE_CABECAS_ABATIDAS");
    r.sequenciaLote = col(u"SEQUENCIA_LOTE");
    // The lot statement already falls back to the lot's own destination when there is no
    // downgraded one. Both fields therefore start from the same code, and CarregaValidacoes() asks
    // for the reasons of this destination.
    r.destino.siglaDestinoAbate = col(u"SIGLA_DESTINO_REBAIXADA");
    r.destino.siglaDestinoRebaixada = r.destino.siglaDestinoAbate;
    r.destino.exigenciaCronologia = col(u"EXIGENCIA_CRONOLOGIA");
    // The spelling of this column matches the one in the lot statement; the two have to change
    // together.
    r.destino.mesMinimoCronologia = col(u"MES_MININO_CRONOLOGIA");
    r.destino.mesMaximoCronologia = col(u"MES_MAXIMO_CRONOLOGIA");
    r.destino.motivoDesclassCronologia = col(u"MOTIVO_DESCLASS_CRONOLOGIA");
    r.qtdeMachoRecebimento = col(u"QTDE_MACHO");
    r.qtdeFemeaRecebimento = col(u"QTDE_FEMEA");
    r.ImprimirEtiquetaCouro = static_cast<qint32>(comoInteiro(col(u"IMPRIMIR_ETIQUETA_COURO")));
    vista_.mostraEtiquetaCouro(r.ImprimirEtiquetaCouro == 1);
    anotarCampoRegistro(kCampoLote, textoNumero(r.idLoteAbate));
}

void FluxoEstacao::limpaDadosLote() {
    copiaDadosLote(nullptr);
}

void FluxoEstacao::atualizaRotulosLote() {
    const TRegistroAbate& r = RegistroAbate;
    vista_.mostraRotulosLote(textoNumero(r.sequenciaLote),
                             textoNumero(r.quantidadeCbAbatidaLote) + QStringLiteral(" - ") +
                                 textoNumero(r.quantidadeCbLote),
                             comoTexto(r.destino.siglaDestinoRebaixada));
}

// Picks the lot that the next number of the day falls in. The statement returns the day's lots in
// schedule order, their head counts are turned into number ranges, and the lot whose range holds
// SEQUENCIA_LIDA is copied into RegistroAbate. When no range holds it, the lot data is cleared and
// no lot is selected.
void FluxoEstacao::LoteAutomaticoEscala() {
    LimpaRegistro();
    LimpaTagRFID();

    const qint64 empresa = Parametros.defaultCompany.value_or(0);
    Consulta& q = Q_LoteAbateAutomaticoEscala;
    prepara(q, sql::loteAbateAutomaticoEscala(db_.dialeto()));
    q.vincular(QStringLiteral("EMPRESA"), QVariant(qint32(empresa)));
    q.vincular(QStringLiteral("DATA_ABATE"), QVariant(vista_.dataAbate()));
    // EMPRESA chooses the lots, while this one chooses whose registrations count for the
    // numbering. The statement treats 0 as the registrations of all companies.
    q.vincular(
        QStringLiteral("EMPRESA_SEQUENCIA"),
        QVariant(qint32(empresaDaNumeracao(codigoSequencia(Parametros.tipo_sequencia_abate), empresa))));
    q.executar();

    // Lots without pens hold no numbers of the schedule.
    std::vector<qint64> quantidades;
    // Maps a position in quantidades back to its row in the result. Head counts 30, null, 20 give
    // quantidades {30, 20} and linhas {0, 2}, so an answer of 1 means row 2.
    std::vector<int> linhas;
    qint64 sequenciaLida = 0;
    for (int linha = 0; q.proximo(); ++linha) {
        // The number is the same in every row, as its subquery does not depend on the lot. It is
        // read before the null check, so lots without pens supply it too; with no rows it stays 0.
        sequenciaLida = comoInteiro(q.valor(QStringLiteral("SEQUENCIA_LIDA")));
        const QVariant quantidade = q.valor(QStringLiteral("QUANTIDADE_CABECAS"));
        if (ehNulo(quantidade))
            continue;
        quantidades.push_back(comoInteiro(quantidade));
        linhas.push_back(linha);
    }
    const int achado = loteDaSequencia(faixasDaEscala(quantidades), sequenciaLida);
    // The loop left the cursor past the last row, so this moves it backwards, which a forward-only
    // query cannot do. The row has to be copied before fechar().
    if (achado >= 0 && q.query().seek(linhas[achado])) {
        copiaDadosLote(&q);
        CarregaSiglas(RegistroAbate.idLoteAbate);
    } else {
        limpaDadosLote();
        RegistroAbate.ImprimirEtiquetaCouro = 0;
        vista_.mostraEtiquetaCouro(false);
    }
    q.fechar();

    // The flag follows the lot id in the record. The GTA, the genders and the validations are
    // loaded after it because they work from the lot and destination copied above.
    operacaoTela.selecionouLoteAbate = !ehNulo(RegistroAbate.idLoteAbate);
    if (operacaoTela.selecionouLoteAbate) {
        CarregaGta();
        vista_.CarregaGeneros();
        CarregaValidacoes();
    }
}

// Reads the selected lot again so that its head counts include the latest registration. The GTA
// and the validations are reloaded even when no lot is selected.
void FluxoEstacao::AtualizaLote() {
    if (operacaoTela.selecionouLoteAbate) {
        Consulta& q = Q_LoteAbate;
        prepara(q, sql::loteAbate(db_.dialeto()));
        q.vincular(QStringLiteral("ID_LOTE_ABATE"), RegistroAbate.idLoteAbate);
        q.executar();
        // When the lot is no longer found, the record keeps the data it had.
        if (q.proximo())
            copiaDadosLote(&q);
        q.fechar();
        vista_.CarregaGeneros();
        atualizaRotulosLote();
    }
    CarregaGta();
    CarregaValidacoes();
}

// Computes the next number in one of two ways: within the range the schedule gives the current
// lot, or following the highest number of the day. The result goes to the record, and to the
// screen only when it can be offered.
void FluxoEstacao::CalculaSequencia() {
    const qint64 empresa = Parametros.defaultCompany.value_or(0);
    const QDate data = vista_.dataAbate();
    qint64 sequencia = 0;
    if (modoSequencia(QVariant(qint64(Parametros.buscaSequenciaRastreabilidade)),
                      codigoSequencia(Parametros.tipo_sequencia_abate)) == ModoSequencia::FaixaDoLote) {
        // The loop does not stop at the current lot, because the ranges are built from the
        // quantities of the whole day. If the lot is the second row, escolhido is 1 and its range
        // is the second one.
        Consulta& q = Q_SeqLote;
        prepara(q, sql::seqLote());
        q.vincular(QStringLiteral("DATA"), QVariant(data));
        q.vincular(QStringLiteral("CODIGO_EMPRESA"), QVariant(qint32(empresa)));
        q.executar();
        std::vector<qint64> quantidades;
        int escolhido = -1;
        qint64 lidaNoLote = 0;
        while (q.proximo()) {
            quantidades.push_back(comoInteiro(q.valor(QStringLiteral("QUANTIDADE"))));
            // Only the first match counts. A null lot id equals nothing, so without a lot
            // escolhido stays -1 and the sequence becomes 0.
            if (escolhido < 0 && igual(q.valor(QStringLiteral("ID_LOTE_ABATE")), RegistroAbate.idLoteAbate)) {
                escolhido = int(quantidades.size()) - 1;
                lidaNoLote = comoInteiro(q.valor(QStringLiteral("SEQ_LIDA_LOTE")));
            }
        }
        q.fechar();
        // A lot missing from the day's schedule reads as no range and no registration.
        const qint64 inicio = escolhido >= 0 ? faixasDaEscala(quantidades)[escolhido].minima : 0;
        sequencia = escolhido >= 0 ? proximaSequenciaDoLote(lidaNoLote, inicio) : 0;
    } else {
        Consulta& q = Q_SeqGlobal;
        prepara(q, sql::seqGlobal());
        q.vincular(QStringLiteral("DATA"), QVariant(data));
        q.vincular(
            QStringLiteral("CODIGO_EMPRESA"),
            QVariant(qint32(empresaDaNumeracao(codigoSequencia(Parametros.tipo_sequencia_abate), empresa))));
        q.executar();
        const qint64 maior = q.proximo() ? comoInteiro(q.valor(QStringLiteral("SEQUENCIAL_ABATE"))) : 0;
        q.fechar();
        sequencia = proximaSequenciaDaData(maior);
    }
    // The record receives the number even when the screen shows none, so a value here does not
    // mean that a number was offered.
    RegistroAbate.sequenciaAbate = QVariant(double(sequencia));
    // Under this configured country code the sequence number also becomes the ear tag number,
    // replacing what numeroBrinco held.
    if (igual(LeConfiguracao(db_, QStringLiteral("codigo_pais_empresa")), QVariant(5860)))
        RegistroAbate.numeroBrinco = QVariant(QString::number(sequencia));
    // Nothing to offer without a lot, for a closed lot or for a lot the schedule gives no number.
    const bool semSequencia = sequencia <= 0 || !operacaoTela.selecionouLoteAbate || loteEncerrado();
    vista_.mostraSequencia(semSequencia ? std::nullopt : std::optional<qint64>(sequencia));
    anotarCampoRegistro(kCampoSequencia, QString::number(sequencia));
}

// --- what belongs to the lot ----------------------------------------------------------------------

void FluxoEstacao::CarregaSiglas(const QVariant& idLoteAbate) {
    consultasElegibilidade().carregaSiglas(idLoteAbate, SiglaRastreabilidade);
}

void FluxoEstacao::CarregaValidacoes() {
    // Every next animal asks for the same reasons of the destination: one statement reads them all.
    const QVariant siglaDestino = RegistroAbate.destino.siglaDestinoAbate;
    // The optional tells "not read yet" from "read, but empty", so a destination without reasons
    // is not queried again for each reason. The callback below holds this variable by reference
    // and must not be kept after the call returns.
    std::optional<QHash<QString, QVariant>> motivos;
    AplicaValidacoes(RegistroAbate.anomalias, RegistroAbate.idLoteAbate, RegistroAbate.destino,
                     [this, siglaDestino, &motivos](const QString& siglaMotivo) {
                         if (!motivos)
                             motivos = consultasElegibilidade().motivosDestino(siglaDestino);
                         // A reason missing from the hash gives a null value, which does not equal
                         // 1 and so does not disqualify.
                         return igual(motivos->value(siglaMotivo), QVariant(1));
                     });
}

void FluxoEstacao::CarregaGta() {
    // Works from the lot id in the record, so the lot has to be copied first.
    RegistroAbate.Gta = consultasElegibilidade().carregaGta(RegistroAbate.idLoteAbate);
}

} // namespace korim

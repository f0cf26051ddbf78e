// The read router (one text from a serial reader, a keyboard-emulating reader or the manual prompt),
// the ear tag with its document, the badge and the RFID tag check.
#include "station/fluxo_estacao.h"

#include "module/datas.h"
#include "module/erro.h"
#include "module/nulavel.h"
#include "station/brinco.h"
#include "station/elegibilidade.h"
#include "station/leitura_recusada.h"
#include "station/valores_parametro.h"

#include <optional>

namespace korim {

namespace {

// "F1".."F99": the number of the function key a read names.
std::optional<int> teclaDeFuncao(const QString& texto) {
    // Accepts two or three characters with a capital F, so "F7" gives 7 and "F123" is no key. "F0"
    // passes too and gives 0, which the range check in TrataLeitura refuses.
    if (texto.size() < 2 || texto.size() > 3 || texto.at(0) != u'F')
        return std::nullopt;
    // isDigit() also accepts the decimal digits of other scripts, whose code points lie above '9'.
    // The second test keeps 0 to 9 only, so the toInt() below always has plain digits to convert.
    for (qsizetype i = 1; i < texto.size(); ++i)
        if (!texto.at(i).isDigit() || texto.at(i).unicode() > u'9')
            return std::nullopt;
    return texto.mid(1).toInt();
}

// Empty, non-numeric or overflowing text gives no value rather than 0. The coded reads rely on
// this to tell "S" alone from "S0". Spaces around the digits are accepted, so "S 1" reads as 1.
std::optional<qint64> numero(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Months and codes come from numeric columns: shown without a fraction.
QString textoCampo(const QVariant& v) {
    if (ehNumero(v))
        return QString::number(comoInteiro(v));
    return comoTexto(v);
}

// A pen value overrides the document only when the pen says something and it differs.
bool penDifere(const QVariant& curral, const QVariant& documento) {
    return !ehNulo(curral) && diferente(curral, documento);
}

} // namespace

// Tries the confirm code, then a function key, then a coded command, and only then takes the text
// as a tag or badge, depending on the current state. F1 maps to atalho::tipificacao and F3 to the
// value two above it, so the states behind F1 to F11 must keep consecutive values in key order.
void FluxoEstacao::TrataLeitura(const QString& leitura) {
    const QString texto = leitura.trimmed();
    vista_.limpaMensagens();
    // Noise on a reader or a stuck key: refused before anything looks it up, and nothing else changes.
    if (const QString motivo = motivoLeituraRecusada(texto); !motivo.isEmpty()) {
        vista_.mostraMensagem(motivo, CorMensagem::vermelha);
        return;
    }

    // Must be tested ahead of the last branch: the text is neither a key nor a coded command, so
    // it would otherwise go on to NormalizaBrinco.
    if (texto == QStringLiteral("900000")) {
        executaEstado(atalho::confirma);
    } else if (const std::optional<int> f = teclaDeFuncao(texto)) {
        // A read that names a key is never an ear tag; the reader's confirm is "900000", not F12.
        if (*f >= 1 && *f <= 11)
            executaEstado(atalho::tipificacao + *f - 1);
        else
            vista_.mostraMensagem(QStringLiteral("Código de leitura desconhecido: ") + texto,
                                  CorMensagem::vermelha);
    } else if (!trataComando(texto)) {
        // Badge reads pass through here as well. For an ambiguous short code the call throws, so
        // no field is written and the redraw at the end is skipped. An empty result changes no
        // field and shows no message.
        const QString brinco = NormalizaBrinco(texto);
        if (!brinco.isEmpty()) {
            // A plain number carries no hint of what it is, so the current state alone decides
            // between tag and badge. In any other state it is refused instead of being written to
            // the wrong field.
            if (operacaoTela.atalhoAcionado == atalho::brinco) {
                vista_.escreveCampo(CampoEstacao::brinco, brinco);
                ProcessaBrinco(brinco);
                etapaCracha();
            } else if (operacaoTela.atalhoAcionado == atalho::cracha) {
                vista_.escreveCampo(CampoEstacao::cracha, brinco);
                ProcessaCracha(brinco);
                // A badge already used on this date leaves leuCracha false, and the state is not
                // advanced here, so the operator can present another badge.
                if (operacaoTela.leuCracha)
                    operacaoTela.atalhoAcionado = atalho::sexo;
            } else {
                // Returns at once because ignoraLeitura does the same redraw itself and then puts
                // its refusal on the message line last.
                ignoraLeitura();
                return;
            }
        }
    }

    // Shared end of the routes that handled the read: fields, anomalies and the confirm button are
    // brought in line with the state and record just changed.
    vista_.DesabilitaCampos();
    vista_.PintaAnomalias();
    HabilitaConfirma();
}

// A read the current state takes none of: the record stays as it is, but the operator must never
// believe the new animal was read, so the refusal is red and the hint says what to do instead.
void FluxoEstacao::ignoraLeitura() {
    vista_.DesabilitaCampos();
    vista_.PintaAnomalias();
    // Has to come before the hint is chosen, since one of the cases below asks whether confirm is
    // enabled.
    HabilitaConfirma();
    QString oQueFazer;
    // The order matters: a missing lot is reported before a closed one, and both before any advice
    // about the current animal, because F2 alone would not help in those two cases.
    if (!operacaoTela.selecionouLoteAbate)
        oQueFazer = QStringLiteral("selecione o lote (F3)");
    else if (loteEncerrado())
        oQueFazer = QStringLiteral("o lote está encerrado");
    else if (vista_.confirmaHabilitado())
        oQueFazer = QStringLiteral("conclua o animal atual (F12) ou tecle F2 para um novo brinco");
    else
        oQueFazer = QStringLiteral("tecle F2 para ler um novo brinco");
    vista_.mostraMensagem(QStringLiteral("Leitura ignorada: ") + oQueFazer, CorMensagem::vermelha);
    // The same hint with its first letter raised: "selecione o lote (F3)" is shown here as
    // "Selecione o lote (F3)".
    vista_.mostraEspera(oQueFazer.left(1).toUpper() + oQueFazer.mid(1));
}

// Typed values are checked for form and then sent through TrataLeitura, so they get the same
// handling as a reader's text. An invalid one stops here with the state unchanged. In states other
// than tag and badge nothing happens.
void FluxoEstacao::ValidaLeitura() {
    if (operacaoTela.atalhoAcionado == atalho::brinco) {
        const QString brinco = vista_.textoCampo(CampoEstacao::brinco);
        if (brincoDigitadoValido(brinco, SiglaRastreabilidade)) {
            TrataLeitura(brinco);
        } else {
            operacaoTela.atalhoAcionado = atalho::brinco;
            vista_.mostraMensagem(QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!"), CorMensagem::branca);
        }
    } else if (operacaoTela.atalhoAcionado == atalho::cracha) {
        const QString cracha = vista_.textoCampo(CampoEstacao::cracha);
        if (crachaDigitadoValido(cracha)) {
            TrataLeitura(cracha);
        } else {
            operacaoTela.atalhoAcionado = atalho::cracha;
            vista_.mostraMensagem(QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!"), CorMensagem::branca);
        }
    }
}

// Coded reads: a letter (or two) and a value. False when the text is none of them.
bool FluxoEstacao::trataComando(const QString& texto) {
    // Guards the at(0) below, which requires at least one character.
    if (texto.isEmpty())
        return false;
    const QChar prefixo = texto.at(0);
    const QString resto = texto.mid(1);

    // Text starting with "SB" matches none of the tests below either, so it returns false and is
    // handled as an ear tag. "S1" writes M and "S2" writes F; another number leaves the field as
    // it was, and the sex is still evaluated.
    if (prefixo == u'S' && !texto.startsWith(QStringLiteral("SB"))) {
        executaEstado(atalho::sexo);
        if (const auto n = numero(resto)) {
            if (*n == 1)
                vista_.escreveCampo(CampoEstacao::sexo, QStringLiteral("M"));
            else if (*n == 2)
                vista_.escreveCampo(CampoEstacao::sexo, QStringLiteral("F"));
            AvaliaSexo();
        }
        // True even when no number followed: the prefix alone moves the station to that field, and
        // the text must not be tried as an ear tag afterwards. The other coded reads follow the
        // same rule.
        return true;
    }
    if (prefixo == u'I') {
        executaEstado(atalho::idade);
        if (const auto n = numero(resto)) {
            // Writes the parsed number, not the raw text, so "I036" puts "36" in the field before
            // AvaliaIdade runs.
            vista_.escreveCampo(CampoEstacao::idade, QString::number(*n));
            AvaliaIdade();
        }
        return true;
    }
    if (prefixo == u'R') {
        executaEstado(atalho::raca);
        if (const auto n = numero(resto)) {
            vista_.escolheRacaPorCodigo(*n);
            CapturaRaca();
        }
        return true;
    }
    if (prefixo == u'T') {
        executaEstado(atalho::tipificacao);
        if (const auto n = numero(resto)) {
            vista_.escolhe(CampoEstacao::tipificacao, QVariant(*n));
            CapturaTipificacao();
        }
        return true;
    }
    if (prefixo == u'Q') {
        executaEstado(atalho::qualidade);
        if (const auto n = numero(resto)) {
            vista_.escolhe(CampoEstacao::qualidade, QVariant(*n));
            CapturaQualidade();
        }
        return true;
    }
    if (prefixo == u'G') {
        const auto n = numero(resto);
        // The number is parsed before the state changes, unlike in the branches above, because the
        // genus list is reloaded ahead of both the state change and the selection. Without a
        // number the list is left alone.
        if (n)
            vista_.CarregaGeneros();
        executaEstado(atalho::genero);
        if (n) {
            vista_.escolhe(CampoEstacao::genero, QVariant(*n));
            CapturaGenero();
        }
        return true;
    }
    if (texto.startsWith(QStringLiteral("DM"))) {
        executaEstado(atalho::desclassificacao);
        // The list is emptied before the new reason is added once it holds nine. With eight
        // present the read adds a ninth; with nine present it starts again from this one.
        if (vista_.quantidadeMotivos() > 8)
            vista_.esvaziaMotivos();
        const QString sigla = texto.mid(2).trimmed();
        // An inactive or unknown code is not added, yet MarcaDesclassificacaoManual below still
        // runs on the reasons as they stand.
        if (motivoDesclassificacaoAtivo(sigla)) {
            vista_.adicionaMotivo(sigla);
            vista_.marcaMotivos(true);
        }
        MarcaDesclassificacaoManual();
        return true;
    }
    if (texto.startsWith(QStringLiteral("BC"))) {
        // Sets the tag state itself, so a "BC" read is taken from any state, whereas a plain tag
        // is refused outside the tag state. The rest of the text goes on without NormalizaBrinco.
        executaEstado(atalho::brinco);
        const QString brinco = texto.mid(2);
        vista_.escreveCampo(CampoEstacao::brinco, brinco);
        ProcessaBrinco(brinco);
        etapaCracha();
        return true;
    }
    return false;
}

// Chooses the state after a tag. It does nothing if the tag was refused or badges are not read at
// this station. When badges identify the animal and none has been read, the next state is the
// badge; otherwise it is the sex.
void FluxoEstacao::etapaCracha() {
    if (!operacaoTela.leuBrinco || Parametros.pontoLeituraCracha != PontoLeituraCracha::aqui)
        return;
    const bool porCracha = Parametros.metodoIdentificaAnimalAbate == MetodoIdentificacao::cracha;
    operacaoTela.atalhoAcionado = (!porCracha || operacaoTela.leuCracha) ? atalho::sexo : atalho::cracha;
}

// --- ear tag --------------------------------------------------------------------------------------

QString FluxoEstacao::NormalizaBrinco(const QString& leitura) {
    // The korim:: qualifier is needed: inside the class the plain name finds this member, not the
    // free function. The lookup is handed over as a callback that carries the slaughter date,
    // company and lot.
    const BrincoNormalizado r =
        korim::NormalizaBrinco(leitura, operacaoTela.atalhoAcionado == atalho::brinco, SiglaRastreabilidade,
                               [this](const QString& codigo) {
                                   return consultasIdentificacao().buscaSisbov(
                                       codigo, vista_.dataAbate(), comoVariante(Parametros.defaultCompany),
                                       RegistroAbate.idLoteAbate);
                               });
    if (r.abandonada) {
        // Several animals share the short code: the operator must read the whole tag; nothing
        // else of this read happens.
        vista_.aviso(mensagemSisbovAmbiguo(), 15, false);
        throw AbortoSilencioso();
    }
    return r.texto;
}

void FluxoEstacao::ProcessaBrinco(const QString& brinco) {
    // Runs before the checks, so it also happens for a read that is then refused. The refusals
    // below skip identificaBrinco, the step that decides leuBrinco for the new tag.
    LimpaRegistro();
    vista_.aguardaBrinco(false);
    if (!operacaoTela.selecionouLoteAbate)
        vista_.mostraMensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"),
                              CorMensagem::vermelha);
    else if (loteEncerrado())
        vista_.mostraMensagem(QStringLiteral("Lote Esgotado !"), CorMensagem::vermelha);
    else if (brinco.trimmed().isEmpty() || brinco.trimmed() == QStringLiteral("?")) {
        operacaoTela.atalhoAcionado = atalho::brinco;
        vista_.mostraMensagem(QStringLiteral("Informe o Número do BRINCO antes!"), CorMensagem::branca);
    } else
        identificaBrinco(brinco);

    vista_.PintaAnomalias();
    HabilitaConfirma();
    BuscaLinhaAbate();
}

// The ear tag of a selected lot that still has room: its document, duplicates and pen data.
void FluxoEstacao::identificaBrinco(const QString& brinco) {
    ConsultasIdentificacao& q = consultasIdentificacao();
    TRegistroAbate& r = RegistroAbate;
    const QVariant lote = r.idLoteAbate;

    // The document replaces whatever the record held of an earlier one.
    r.DIA = TDia{};
    // Fills r.DIA in place. The result is kept because it later decides whether duplicates are
    // searched by document or by tag text.
    const bool temDocumento = q.verificaDia(lote, brinco, r.DIA);

    // A document that gives the age in months has its age band derived from them. The order is
    // clear, fill, load: the clause is cleared even when no band is found, and the genus list is
    // loaded after that in both cases.
    if (!ehNulo(r.DIA.idade.meses)) {
        q.faixaPorMeses(r.DIA.idade.meses, r.DIA.idade);
        consultasAtributos().clausulaIn.limpa(10);
        if (!ehNulo(r.DIA.idade.idFaixa))
            GenerosDaFaixa(r.DIA.idade.idFaixa);
        vista_.CarregaGeneros();
    }

    r.numeroBrinco = QVariant(brinco);
    const bool semBrinco = ehAnimalSemBrinco(r.numeroBrinco, SiglaRastreabilidade);
    // For an animal without a tag, the sex, age and breed already in the record are kept. For a
    // tagged one they are replaced by the document's; r.DIA was reset above, so whatever
    // verificaDia did not fill becomes blank here.
    if (!semBrinco) {
        r.sexo = r.DIA.sexo;
        r.idade.idFaixa = r.DIA.idade.idFaixa;
        r.idade.codigoFaixa = r.DIA.idade.codigoFaixa;
        r.idade.meses = r.DIA.idade.meses;
        r.raca = r.DIA.Raca;
        vista_.escreveCampo(CampoEstacao::idade, textoCampo(r.DIA.idade.codigoFaixa));
        vista_.mostraIdadeMeses(textoCampo(r.DIA.idade.meses));
        vista_.escreveCampo(CampoEstacao::sexo, comoTexto(r.DIA.sexo.value));
        vista_.escolhe(CampoEstacao::raca, r.DIA.Raca.idRaca);
        // The genus comes from the record, not from the document; a null one clears the selection.
        vista_.escolhe(CampoEstacao::genero, ehNulo(r.especie.idEspecieGado)
                                                 ? QVariant()
                                                 : QVariant(comoInteiro(r.especie.idEspecieGado)));
    }

    if (temDocumento) {
        // A duplicate sets leuBrinco to false, which holds back etapaCracha. A document with
        // pre-slaughter disqualifications still counts as read: the animal goes on, with the items
        // kept in the record and the description shown in red.
        if (q.documentoJaRegistrado(r.DIA.idDIA, vista_.dataAbate(), lote)) {
            operacaoTela.leuBrinco = false;
            vista_.mostraMensagem(QStringLiteral("Brinco já foi lido"), CorMensagem::vermelha);
        } else {
            operacaoTela.leuBrinco = true;
            const DesclassificacaoPreAbate pre =
                q.desclassificacoes(r.DIA.idDIA, r.destino.siglaDestinoAbate, lote);
            r.anomalias.preAbate = pre.itens;
            if (!pre.itens.empty()) {
                r.anomalias.desclassificadoPreAbate = true;
                vista_.mostraMensagem(pre.descricao, CorMensagem::vermelha);
            } else {
                vista_.mostraMensagem(QStringLiteral("Brinco OK"), CorMensagem::branca);
            }
        }
    } else {
        // Without a document, origin, sex, age and breed are all marked as disqualified, whichever
        // message follows. Since there is no document id, the duplicate check below compares the
        // tag itself.
        r.anomalias.DIA.desclassificado = true;
        r.anomalias.sexo.desclassificado = true;
        r.anomalias.idade.desclassificado = true;
        r.anomalias.raca.desclassificado = true;
        r.anomalias.preAbate.clear();
        if (q.brincoJaRegistrado(brinco, vista_.dataAbate(), lote)) {
            operacaoTela.leuBrinco = false;
            vista_.mostraMensagem(QStringLiteral("Brinco já foi lido"), CorMensagem::vermelha);
        } else {
            operacaoTela.leuBrinco = true;
            // These comparisons only choose the message. leuBrinco is already true, so a tag
            // without a document can go on like the others.
            const TSiglaRastreabilidade& s = SiglaRastreabilidade;
            if (brinco == s.SB_EX)
                vista_.mostraMensagem(QStringLiteral("Animal sem Brinco - Exportável!"), CorMensagem::branca);
            else if (brinco == s.SB)
                vista_.mostraMensagem(QStringLiteral("Animal Sem Brinco!"), CorMensagem::branca);
            else if (brinco == s.NR)
                vista_.mostraMensagem(QStringLiteral("Animal Não Rastreado!"), CorMensagem::branca);
            else
                vista_.mostraMensagem(QStringLiteral("D.I.A. Não Localizado!"), CorMensagem::vermelha);
        }
    }

    // Comes last because it compares the pen values with the document loaded above and overwrites
    // the fields just filled from it.
    aplicaDadosCurral(brinco);
}

// What the pen registration says wins over the document where the two differ; then the sex and the
// genus are evaluated for every ear tag.
void FluxoEstacao::aplicaDadosCurral(const QString& brinco) {
    const std::optional<DadosCurral> curral =
        consultasIdentificacao().verificaDiaCurral(RegistroAbate.idLoteAbate, brinco);
    if (curral) {
        const TDia& dia = RegistroAbate.DIA;
        // AvaliaSexo is not called here, unlike AvaliaIdade and CapturaRaca in the next two
        // blocks, because the call after them evaluates the sex in every case.
        if (penDifere(curral->sexo, dia.sexo.value)) {
            vista_.escreveCampo(CampoEstacao::sexo, comoTexto(curral->sexo));
            ExecutaAtalho();
        }
        // With pen code 3 and document code 2 the field shows 3 and the age is evaluated again;
        // with no pen code the document's 2 stands.
        if (penDifere(curral->codigoIdade, dia.idade.codigoFaixa)) {
            vista_.escreveCampo(CampoEstacao::idade, textoCampo(curral->codigoIdade));
            AvaliaIdade();
            ExecutaAtalho();
        }
        if (penDifere(curral->idRaca, dia.Raca.idRaca)) {
            vista_.escolhe(CampoEstacao::raca, curral->idRaca);
            CapturaRaca();
            ExecutaAtalho();
        }
    }
    // Every ear tag has its sex evaluated, pen row or not, so the same animal is marked alike.
    AvaliaSexo(OrigemAvaliacaoSexo::leituraBrinco);
    CapturaGenero();
}

// --- badge ----------------------------------------------------------------------------------------

void FluxoEstacao::ProcessaCracha(const QString& cracha) {
    TOperacao& op = operacaoTela;
    // Cleared first, so each path that does not accept the badge leaves it unread. Only the branch
    // that stores the number sets it again.
    op.leuCracha = false;
    bool repinta = true;
    if (!op.leuBrinco) {
        op.atalhoAcionado = atalho::brinco;
        vista_.mostraMensagem(QStringLiteral("Informe o BRINCO para poder continuar!"), CorMensagem::branca);
    } else if (Parametros.metodoIdentificaAnimalAbate != MetodoIdentificacao::etiqueta) {
        // Checks the whole slaughter date, not just this lot. A badge registered between this
        // check and the insert is caught by the unique index, and gravaRegistro then shows the
        // same message.
        if (consultasIdentificacao().crachaJaLido(cracha, vista_.dataAbate())) {
            // Drops any number held before, so the record does not keep a badge while leuCracha is
            // false.
            RegistroAbate.numeroCracha = QVariant();
            vista_.mostraMensagem(QStringLiteral("Crachá já lido nesta data de abate (") +
                                      textoData(vista_.dataAbate()) + QStringLiteral(") !"),
                                  CorMensagem::vermelha);
            repinta = false;
        } else {
            op.leuCracha = true;
            RegistroAbate.numeroCracha = QVariant(cracha);
            op.atalhoAcionado = atalho::sexo;
        }
    } else {
        // A printed label identifies the carcass: nothing to keep from the read.
        op.atalhoAcionado = atalho::sexo;
    }
    if (repinta) {
        vista_.DesabilitaCampos();
        vista_.PintaAnomalias();
    }
    HabilitaConfirma();
}

// --- RFID -----------------------------------------------------------------------------------------

bool FluxoEstacao::VerificaTagRFIDLote() {
    // The error flag and its signal are reset before each check, so an earlier duplicate does not
    // linger once a later check passes.
    operacaoTela.erroLeituraRFID = false;
    vista_.sinalizaRFID(false);
    // Without an active RFID reader the check passes, so such a station can still confirm.
    if (!vista_.leitorRFIDAtivo())
        return true;
    if (!consultasIdentificacao().tagRFIDJaLida(RegistroAbate.idLoteAbate, comoTexto(RegistroAbate.tagRFID)))
        return true;

    vista_.mostraMensagem(QStringLiteral("O Identificador RFID já foi lido neste lote!"),
                          CorMensagem::branca);
    operacaoTela.erroLeituraRFID = true;
    vista_.sinalizaRFID(true);
    // The refused tag is removed so that it cannot be registered with this animal. Returning false
    // makes verificaConfirmacao stop before anything is written.
    RegistroAbate.tagRFID = QVariant();
    HabilitaConfirma();
    return false;
}

} // namespace korim

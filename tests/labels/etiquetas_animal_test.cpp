/*
 * Drives EtiquetasAnimal, which prints an identification label and a hide label for a slaughter
 * registration, using a test database, scripted dialogs, a fake screen and files in place of
 * printer ports. Depending on the flags, the registration printed is the one passed in, the last
 * of the screen's slaughter date, or the one with the typed sequence. A layout warning or port
 * failure reaches both the screen and the caller, and on a first identification print it also
 * removes the registration. The calls reset the flags, so tests set them again between the two
 * labels.
 */
#include "framework/dialogos_roteirizados.h"
#include "labels/etiquetas_animal.h"
#include "module/erro.h"
#include "tests/labels/apoio_etiquetas.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

// Answers from plain fields what EtiquetasAnimal asks of the screen and keeps what it is told, so
// a test can set a date or sequence and read the effects afterwards. A later failure text
// overwrites the earlier one.
class TelaFalsa : public TelaEtiquetas {
public:
    QDate data{2026, 3, 9};
    QString sequencia;
    int encerramentos = 0;
    QString mensagem;
    QString tecnica;

    QWidget* janela() override { return nullptr; }
    QDate dataAbate() const override { return data; }
    QString dataAbateTexto() const override { return data.toString(QStringLiteral("dd/MM/yyyy")); }
    QString sequenciaSegundaVia() const override { return sequencia; }
    // Clearing the sequence as well as counting shows whether the second copy was still open when
    // the hide label ran: the typed sequence survives if this was not called in between.
    void encerrarSegundaVia() override {
        ++encerramentos;
        sequencia.clear();
    }
    void mostrarFalhaImpressao(const QString& m, const QString& t) override {
        mensagem = m;
        tecnica = t;
    }
};

// A row must match key, cracha, date and company together, so a query run with key 0 finds
// nothing. The printing side has to supply the four parameters, whose names mix upper and lower
// case.
const QString sqlIdentificacao = QStringLiteral(
    "select r.sequencia_abate as sequencia, r.cracha, r.numero_brinco as brinco, "
    "to_char(r.data_abate, 'DD/MM/YYYY') as dia, r.codigo_empresa as empresa "
    "from korim_pec.registro_abate r "
    "where r.id_registro_abate = :ID_REGISTRO_ABATE and r.cracha = :Cracha and r.data_abate = :DATA_ABATE "
    "and r.codigo_empresa = :EMPRESA");
// ^CI28 tells the printer to read the text as UTF-8, which is why zpl() builds the expected bytes
// with toUtf8.
const QString modeloIdentificacao = QStringLiteral(
    "^XA^CI28^FO20,20^FDSeq <<SEQUENCIA>>^FS^FO20,60^FD<<CRACHA>> <<BRINCO>>^FS^FO20,100^FD<<DIA>>^FS^XZ");
const QString sqlCouro =
    QStringLiteral("select r.sequencia_abate as seq, r.numero_brinco as brinco "
                   "from korim_pec.registro_abate r where r.id_registro_abate = :id_registro_abate");

class EtiquetasAnimalBanco : public TesteEtiquetas {
protected:
    void SetUp() override {
        TesteEtiquetas::SetUp();
        // Two chains differ in one switch: lot 10 belongs to purchase order 1, which prints hide
        // labels, and lot 20 to order 2, which does not. Tests pick the behaviour by the lot they
        // register in.
        banco.admin(QStringLiteral(
            "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, "
            "imprimir_etiqueta_couro) "
            "VALUES (1, 1, 1), (2, 1, 0);"
            "INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data) "
            "VALUES (10, 1, 1, '2026-03-09'), (20, 2, 2, '2026-03-09');"
            "INSERT INTO korim_pec.motivo_desclassificacao (id_motivo_desclassificacao, sigla, descricao) "
            "VALUES (1, 'S#D.I.A.', 'Sexo')"));
        layoutZpl(1, sqlIdentificacao, modeloIdentificacao);
        // Two printed lines: the constant COURO in six places followed by the brinco, then the
        // sequence under the mask 000000, so sequence 7 becomes 000007.
        layoutCampos(2, sqlCouro,
                     {{{QStringLiteral("C"), QStringLiteral("COURO"), 6},
                       {QStringLiteral("V"), QStringLiteral("BRINCO"), 20}},
                      {{QStringLiteral("V"), QStringLiteral("SEQ"), 6, QStringLiteral("000000")}}});
        // The starting point is a station that prints both labels to separate files. novo_layout
        // true goes with the ZPL layout 1 and novo_layout_etiqueta_couro false with the field
        // layout 2, so a test that prints another kind of layout changes the switch along with the
        // number.
        parametros.defaultCompany = 1;
        parametros.idLayoutEtqIdentificaAbate = 1;
        parametros.layout_etiqueta_ativo = 1;
        parametros.novo_layout = true;
        parametros.portaImpressora = porta(QStringLiteral("identificacao.prn"));
        parametros.layout_etiqueta_couro = 2;
        parametros.layout_etiqueta_couro_ativo = 1;
        parametros.novo_layout_etiqueta_couro = false;
        parametros.portaImpressoraCouro = porta(QStringLiteral("couro.prn"));
        parametros.imprimir_etiqueta_couro_p1 = 1;
        etiquetas = std::make_unique<EtiquetasAnimal>(*db, dialogos, tela);
    }

    // A registration as the confirm step commits it, with one anomaly history row.
    RegistroEtiqueta registrar(int id, int sequencia, const QString& cracha, const QString& brinco,
                               int lote = 10) {
        // The two texts go in through one arg call, so a percent sign and digit inside cracha are
        // not taken for the place of brinco. The history row reuses the registration's id as its
        // own key.
        banco.admin(
            QStringLiteral(
                "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                "cracha, numero_brinco, id_lote_abate, sequencia_abate) "
                "VALUES (%1, '2026-03-09', 1, %2, %3, %4, %5);"
                "INSERT INTO korim_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, "
                "motivo_desclassificacao) VALUES (%1, %1, 'S#D.I.A.')")
                .arg(id)
                .arg(lit(cracha), lit(brinco))
                .arg(lote)
                .arg(sequencia));
        // The last field repeats the hide-label switch of the lot's purchase order: 1 for lot 10,
        // 0 otherwise. Another lot with the switch on would have to be added here.
        return RegistroEtiqueta{double(id), cracha, sequencia, lote == 10 ? 1 : 0};
    }

    int registros(int id) const {
        return banco
            .adminValor(
                QStringLiteral("SELECT count(*) FROM korim_pec.registro_abate WHERE id_registro_abate = %1")
                    .arg(id))
            .toInt();
    }
    int historicos(int id) const {
        return banco
            .adminValor(QStringLiteral(
                            "SELECT count(*) FROM korim_pec.historico_anomalia WHERE id_registro_abate = %1")
                            .arg(id))
            .toInt();
    }

    // Repeats modeloIdentificacao with the markers filled in, so the two must change together. The
    // day is fixed because registrar writes 2026-03-09 in its rows.
    static QByteArray zpl(int sequencia, const QString& cracha, const QString& brinco) {
        return QStringLiteral(
                   "^XA^CI28^FO20,20^FDSeq %1^FS^FO20,60^FD%2 %3^FS^FO20,100^FD09/03/2026^FS^XZ\r\n")
            .arg(sequencia)
            .arg(cracha, brinco)
            .toUtf8();
    }

    // Runs a label and gives the error's message (or "<aborto>" for a silent abort; empty without error).
    template <class F> QString falha(F&& f) {
        try {
            f();
        } catch (const Erro& e) {
            return e.mensagem();
        } catch (const AbortoSilencioso&) {
            return QStringLiteral("<aborto>");
        }
        return QString();
    }

    DialogosRoteirizados dialogos;
    TelaFalsa tela;
    ParametrosEtiquetas parametros;
    ReimpressaoEtiquetas flags;
    // Declared last, so it is destroyed before the dialogs and the screen it was constructed with.
    std::unique_ptr<EtiquetasAnimal> etiquetas;
};

const QString caminhoParametros = QStringLiteral(
    "\"Parâmetros Compra de Gado\" - Aba \"Abate\" - \"Rastreabilidade\" - \"Ponto de Controle\" - Campo ");

} // namespace

TEST_F(EtiquetasAnimalBanco, PrimeiraImpressaoDasDuasEtiquetas) {
    const RegistroEtiqueta a = registrar(101, 7, QStringLiteral("C-7"), QStringLiteral("105000123456789"));
    etiquetas->EmitirEtiquetaIdentificacao(parametros, a, flags);
    etiquetas->EmitirEtiquetaCouro(parametros, a, flags);
    EXPECT_EQ(ler(parametros.portaImpressora),
              zpl(7, QStringLiteral("C-7"), QStringLiteral("105000123456789")));
    EXPECT_EQ(ler(parametros.portaImpressoraCouro), QByteArray("COURO 105000123456789\r\n000007\r\n"));
    EXPECT_TRUE(layoutUsado(1));
    EXPECT_TRUE(layoutUsado(2));

    // The next animal's labels replace the files.
    const RegistroEtiqueta b = registrar(102, 8, QStringLiteral("Ç-8"), QStringLiteral("BR8"));
    etiquetas->EmitirEtiquetaIdentificacao(parametros, b, flags);
    etiquetas->EmitirEtiquetaCouro(parametros, b, flags);
    EXPECT_EQ(ler(parametros.portaImpressora), zpl(8, QStringLiteral("Ç-8"), QStringLiteral("BR8")));
    EXPECT_EQ(ler(parametros.portaImpressoraCouro), QByteArray("COURO BR8\r\n000008\r\n"));

    EXPECT_TRUE(dialogos.pedidos().isEmpty());
    EXPECT_TRUE(tela.mensagem.isEmpty());
    EXPECT_EQ(tela.encerramentos, 0);
    EXPECT_EQ(registros(101) + registros(102), 2);
}

TEST_F(EtiquetasAnimalBanco, IdentificacaoEmLayoutDeCampos) {
    layoutCampos(3, sqlIdentificacao,
                 {{{QStringLiteral("V"), QStringLiteral("CRACHA"), 10},
                   {QStringLiteral("V"), QStringLiteral("SEQUENCIA"), 5, QStringLiteral("99990")}}});
    parametros.idLayoutEtqIdentificaAbate = 3;
    parametros.novo_layout = false;
    const RegistroEtiqueta a = registrar(101, 7, QStringLiteral("Peça"), QStringLiteral("X"));
    etiquetas->EmitirEtiquetaIdentificacao(parametros, a, flags);
    // The field layout writes one byte for ç, hex E7, where the ZPL path writes UTF-8. Peça fills
    // four of the ten places of CRACHA, blanks fill the other six, and the 7 follows. The literal
    // is split because the letter a directly after \xE7 would be read as part of the hex escape.
    EXPECT_EQ(ler(parametros.portaImpressora), QByteArray("Pe\xE7"
                                                          "a      7\r\n"));
}

TEST_F(EtiquetasAnimalBanco, PortaQueNaoAbreExcluiSoNaPrimeiraImpressao) {
    const RegistroEtiqueta a = registrar(101, 7, QStringLiteral("C-7"), QStringLiteral("B7"));
    parametros.portaImpressora = porta(QStringLiteral("sem/pasta"));
    const QString mensagemCanal = QStringLiteral("Problemas ao abrir a porta ") + parametros.portaImpressora +
                                  QStringLiteral(" da impressora !");

    // No flag has been set, so this is a first print: the error still reaches the caller after the
    // screen has been told and the registration removed.
    EXPECT_EQ(falha([&] { etiquetas->EmitirEtiquetaIdentificacao(parametros, a, flags); }), mensagemCanal);
    EXPECT_EQ(tela.mensagem, QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: 7"));
    // The technical line adds the port's cause to the message.
    EXPECT_TRUE(tela.tecnica.startsWith(QStringLiteral("Mensagem Técnica: ") + mensagemCanal +
                                        QStringLiteral(" (") + parametros.portaImpressora +
                                        QStringLiteral(": ")))
        << tela.tecnica.toStdString();
    EXPECT_TRUE(tela.tecnica.endsWith(u')')) << tela.tecnica.toStdString();
    // The registration just committed is undone with its history.
    EXPECT_EQ(registros(101), 0);
    EXPECT_EQ(historicos(101), 0);

    // The same failure on a second copy deletes nothing.
    const RegistroEtiqueta b = registrar(102, 8, QStringLiteral("C-8"), QStringLiteral("B8"));
    // Assignment resets the fields but keeps the object that etiquetas was given, so later calls
    // still report to it.
    tela = TelaFalsa();
    tela.sequencia = QStringLiteral("8");
    flags.segundaVia = true;
    flags.vReimprimirEtiquetaIdentificacao = true;
    EXPECT_EQ(falha([&] { etiquetas->EmitirEtiquetaIdentificacao(parametros, b, flags); }), mensagemCanal);
    EXPECT_EQ(tela.mensagem, QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: 8"));
    EXPECT_EQ(registros(102), 1);
    EXPECT_EQ(tela.encerramentos, 1);
    // The flags are cleared although the call ended in an error; otherwise the next animal's label
    // would be treated as a reprint.
    EXPECT_FALSE(flags.segundaVia || flags.ultimaEtiqueta || flags.vReimprimirEtiquetaIdentificacao);

    // Nor on the last label, nor a hide label ever.
    flags.ultimaEtiqueta = true;
    // Registration 102 is the last of the date by now, as 101 was deleted above, so the lookup
    // finds it and the print fails on the same port.
    EXPECT_EQ(falha([&] { etiquetas->EmitirEtiquetaIdentificacao(parametros, b, flags); }), mensagemCanal);
    // The field-based hide label reports the system's own text.
    parametros.portaImpressoraCouro = parametros.portaImpressora;
    tela = TelaFalsa();
    EXPECT_FALSE(falha([&] { etiquetas->EmitirEtiquetaCouro(parametros, b, flags); }).isEmpty());
    EXPECT_EQ(tela.mensagem, QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: 8"));
    EXPECT_TRUE(tela.tecnica.startsWith(QStringLiteral("Mensagem Técnica: ")));
    EXPECT_EQ(registros(102), 1);
}

TEST_F(EtiquetasAnimalBanco, AvisosDoLayoutEncerramComAbortoSilencioso) {
    // This layout has both SQL and a template. The trailing 0 is what makes the expected message
    // say that the SQL is missing.
    layoutZpl(4, sqlIdentificacao, modeloIdentificacao, QString(), QString(), 1, 0);
    struct Caso {
        bool couro;
        // No value stands for a parameter left unset, which differs from 0: the hide-label case
        // with layout 4 and no active value goes on to the SQL lookup, while 0 gives the inactive
        // warning.
        std::optional<qint64> layout;
        std::optional<qint64> ativo;
        QString aviso;
    };
    // The data also fixes the order of the checks. Layout 15 is not created here, yet the inactive
    // warning is expected, so the station's switch has to be tested before the layout row is
    // looked up.
    const Caso casos[] = {
        {false, std::nullopt, 1,
         QStringLiteral("É necessário informar o layout a ser impresso no programa ") + caminhoParametros +
             QStringLiteral("\"Layout Etiqueta Identificação!")},
        {true, std::nullopt, 1,
         QStringLiteral("É necessário informar o layout a ser impresso no programa ") + caminhoParametros +
             QStringLiteral("\"Layout\" em \"Imprimir Etiqueta Rastreabilidade Couro ")},
        {false, 15, 0,
         QStringLiteral(
             "O Layout (15) parametrizado nos Parâmetros de Compra Gado, encontrasse \"Inativo\", alterar o "
             "Layout no cadastro de Parâmetros de Compra Gado!")},
        // The station's switch says active, the layout row does not: no data statement is found.
        {false, 4, 1,
         QStringLiteral("É necessário informar o SQL para o Layout 4, informado em: ") + caminhoParametros +
             QStringLiteral("\"Layout Etiqueta Identificação!")},
        {true, 4, std::nullopt,
         QStringLiteral("É necessário informar o SQL para o Layout 4, informado em: ") + caminhoParametros +
             QStringLiteral("\"Layout\" em \"Imprimir Etiqueta Rastreabilidade Couro!")},
    };
    int id = 200;
    for (const Caso& c : casos) {
        // Ids run from 201 to 205 and sequences from 1 to 5. A new registration per case is needed
        // because an identification case deletes its own.
        ++id;
        const RegistroEtiqueta r =
            registrar(id, id - 200, QStringLiteral("C-%1").arg(id), QStringLiteral("B"));
        dialogos.limpar();
        tela = TelaFalsa();
        // A copy, so that one case's missing layout does not carry over into the next.
        ParametrosEtiquetas p = parametros;
        (c.couro ? p.layout_etiqueta_couro : p.idLayoutEtqIdentificaAbate) = c.layout;
        (c.couro ? p.layout_etiqueta_couro_ativo : p.layout_etiqueta_ativo) = c.ativo;
        const QString resultado = falha([&] {
            if (c.couro)
                etiquetas->EmitirEtiquetaCouro(p, r, flags);
            else
                etiquetas->EmitirEtiquetaIdentificacao(p, r, flags);
        });
        EXPECT_EQ(resultado, QStringLiteral("<aborto>")) << id;
        // ASSERT rather than EXPECT, since first() on an empty list is not allowed and the test
        // has to stop here.
        ASSERT_EQ(dialogos.pedidos().size(), 1) << id;
        EXPECT_EQ(dialogos.pedidos().first().tipo, DialogosRoteirizados::Tipo::aviso);
        EXPECT_EQ(dialogos.pedidos().first().texto, c.aviso) << id;
        EXPECT_EQ(dialogos.pedidos().first().tamanhoFonte, 15);
        EXPECT_FALSE(dialogos.pedidos().first().somErro);
        EXPECT_EQ(tela.mensagem,
                  QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: %1").arg(id - 200));
        EXPECT_EQ(tela.tecnica, QStringLiteral("Mensagem Técnica: Operação abortada"));
        // A warning undoes the registration just as a port failure does, but again for the
        // identification label alone.
        EXPECT_EQ(registros(id), c.couro ? 1 : 0) << id;
    }
    EXPECT_FALSE(QFile::exists(parametros.portaImpressora));
    EXPECT_FALSE(QFile::exists(parametros.portaImpressoraCouro));
}

TEST_F(EtiquetasAnimalBanco, EtiquetaDoCouroSoQuandoEstacaoELoteImprimem) {
    const RegistroEtiqueta a = registrar(101, 7, QStringLiteral("C"), QStringLiteral("B"));
    const RegistroEtiqueta semCouro = registrar(102, 8, QStringLiteral("C-8"), QStringLiteral("B"), 20);
    struct Caso {
        std::optional<qint64> estacao;
        RegistroEtiqueta registro;
        bool ultima;
        bool reimprimeCouro;
    };
    const Caso casos[] = {
        {0, a, false, false},
        {1, semCouro, false, false},
        // A reprint that did not choose the hide label.
        {1, a, true, false},
    };
    for (const Caso& c : casos) {
        parametros.imprimir_etiqueta_couro_p1 = c.estacao;
        flags.ultimaEtiqueta = c.ultima;
        flags.vReimprimirEtiquetaCouro = c.reimprimeCouro;
        etiquetas->EmitirEtiquetaCouro(parametros, c.registro, flags);
        // Skipping the label still resets the flags, so a later call starts as a first print.
        EXPECT_FALSE(flags.ultimaEtiqueta || flags.segundaVia || flags.vReimprimirEtiquetaCouro);
    }
    EXPECT_FALSE(QFile::exists(parametros.portaImpressoraCouro));
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
    EXPECT_TRUE(tela.mensagem.isEmpty());
}

TEST_F(EtiquetasAnimalBanco, UltimaEtiquetaDaDataDeAbate) {
    registrar(101, 1, QStringLiteral("C-1"), QStringLiteral("B1"));
    registrar(102, 2, QStringLiteral("C-2"), QStringLiteral("B2"));
    // The screen holds no key, cracha or sequence, so a correct label has to come from the
    // database. The 1 says the lot on screen prints hide labels, and it must not decide for the
    // registration found, as the step with lot 20 shows.
    const RegistroEtiqueta naTela{QVariant(), QVariant(), QVariant(), 1};

    // By position: last label, second copy, reprint identification, reprint hide label.
    flags = {true, false, true, true};
    etiquetas->EmitirEtiquetaIdentificacao(parametros, naTela, flags);
    EXPECT_EQ(ler(parametros.portaImpressora), zpl(2, QStringLiteral("C-2"), QStringLiteral("B2")));
    EXPECT_FALSE(flags.ultimaEtiqueta || flags.vReimprimirEtiquetaIdentificacao);
    // The first call has reset ultimaEtiqueta, so it is set again. vReimprimirEtiquetaCouro still
    // holds the value given above; had the identification call cleared it, the hide label would be
    // skipped without a message.
    flags.ultimaEtiqueta = true;
    etiquetas->EmitirEtiquetaCouro(parametros, naTela, flags);
    EXPECT_EQ(ler(parametros.portaImpressoraCouro), QByteArray("COURO B2\r\n000002\r\n"));

    // The last registration's lot does not print hide labels.
    registrar(103, 3, QStringLiteral("C-3"), QStringLiteral("B3"), 20);
    flags = {true, false, false, true};
    etiquetas->EmitirEtiquetaCouro(parametros, naTela, flags);
    ASSERT_EQ(dialogos.textosMostrados().size(), 1);
    EXPECT_EQ(
        dialogos.textosMostrados().last(),
        QStringLiteral(
            "Atenção! Animal sequência 3 não pertence a um Lote com Impressão de Etiqueta do Couro Ativa!"));

    // A date without registrations: the identification label runs with key 0 and prints nothing,
    // the hide label says so.
    QFile::remove(parametros.portaImpressora);
    tela.data = QDate(2026, 3, 10);
    flags = {true, false, true, true};
    etiquetas->EmitirEtiquetaIdentificacao(parametros, naTela, flags);
    // The earlier file was removed above, so its absence proves that nothing was written.
    EXPECT_FALSE(QFile::exists(parametros.portaImpressora));
    flags.ultimaEtiqueta = true;
    etiquetas->EmitirEtiquetaCouro(parametros, naTela, flags);
    EXPECT_EQ(dialogos.textosMostrados().last(),
              QStringLiteral("Atenção! Nenhum Animal localizado para esta Data de Abate 10/03/2026!"));
    EXPECT_TRUE(tela.mensagem.isEmpty());
    EXPECT_EQ(tela.encerramentos, 0);
}

TEST_F(EtiquetasAnimalBanco, SegundaVia) {
    registrar(101, 1, QStringLiteral("C-1"), QStringLiteral("B1"));
    // The record on screen is sequence 2. A second copy must use the typed sequence instead, which
    // is why the labels below show C-1 and B1.
    const RegistroEtiqueta naTela = registrar(102, 2, QStringLiteral("C-2"), QStringLiteral("B2"));

    // A sequence that does not exist.
    tela.sequencia = QStringLiteral("99");
    flags = {false, true, true, false};
    etiquetas->EmitirEtiquetaIdentificacao(parametros, naTela, flags);
    ASSERT_EQ(dialogos.pedidos().size(), 1);
    EXPECT_EQ(dialogos.pedidos().first().tipo, DialogosRoteirizados::Tipo::mensagem);
    EXPECT_EQ(dialogos.pedidos().first().texto, QStringLiteral("Etiqueta não encontrada"));
    // A sequence that finds nothing still ends the second copy and clears the flags, as a
    // completed print would.
    EXPECT_EQ(tela.encerramentos, 1);
    EXPECT_FALSE(flags.segundaVia || flags.vReimprimirEtiquetaIdentificacao);
    EXPECT_FALSE(QFile::exists(parametros.portaImpressora));

    // Both labels of sequence 1: the sequence stays for the hide label, which then clears it.
    dialogos.limpar();
    tela.encerramentos = 0;
    tela.sequencia = QStringLiteral("1");
    flags = {false, true, true, true};
    etiquetas->EmitirEtiquetaIdentificacao(parametros, naTela, flags);
    EXPECT_EQ(ler(parametros.portaImpressora), zpl(1, QStringLiteral("C-1"), QStringLiteral("B1")));
    EXPECT_EQ(tela.encerramentos, 0);
    EXPECT_EQ(tela.sequencia, QStringLiteral("1"));
    // As with the last label, the identification call has reset segundaVia, so the hide label
    // needs it set again.
    flags.segundaVia = true;
    etiquetas->EmitirEtiquetaCouro(parametros, naTela, flags);
    EXPECT_EQ(ler(parametros.portaImpressoraCouro), QByteArray("COURO B1\r\n000001\r\n"));
    EXPECT_EQ(tela.encerramentos, 1);
    EXPECT_FALSE(flags.segundaVia || flags.vReimprimirEtiquetaCouro);
    EXPECT_TRUE(dialogos.pedidos().isEmpty());

    // A sequence whose lot does not print hide labels.
    registrar(103, 3, QStringLiteral("C-3"), QStringLiteral("B3"), 20);
    tela.sequencia = QStringLiteral("3");
    flags = {false, true, false, true};
    etiquetas->EmitirEtiquetaCouro(parametros, naTela, flags);
    EXPECT_EQ(
        dialogos.textosMostrados().last(),
        QStringLiteral(
            "Atenção! Animal sequência 3 não pertence a um Lote com Impressão de Etiqueta do Couro Ativa!"));
    // Counted from the reset above: one for the copy of sequence 1 and one for this refusal, so a
    // refused hide label closes the second copy too.
    EXPECT_EQ(tela.encerramentos, 2);
}

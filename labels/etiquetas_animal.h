#pragma once

#include "labels/etiqueta_zpl.h"
#include "labels/layout_campos.h"
#include "labels/parametros_etiqueta.h"
#include "module/consulta.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

namespace korim {

class Dialogos;
class TGlobal_Library;

// What the labels read of the station's parameters (the same names and types as the station's
// record; an unset optional is a null column).
struct ParametrosEtiquetas {
    std::optional<qint64> defaultCompany;
    std::optional<qint64> idLayoutEtqIdentificaAbate;
    std::optional<qint64> layout_etiqueta_ativo; // 0: inactive; null is not 0
    bool novo_layout = false;
    QString portaImpressora;
    std::optional<qint64> layout_etiqueta_couro;
    std::optional<qint64> layout_etiqueta_couro_ativo;
    bool novo_layout_etiqueta_couro = false;
    QString portaImpressoraCouro;
    std::optional<qint64> imprimir_etiqueta_couro_p1; // 0: never printed; null is not 0

    // Copies the fields of the same names from the station's parameter record.
    template <class P> static ParametrosEtiquetas de(const P& p) {
        return {p.defaultCompany,
                p.idLayoutEtqIdentificaAbate,
                p.layout_etiqueta_ativo,
                p.novo_layout,
                p.portaImpressora,
                p.layout_etiqueta_couro,
                p.layout_etiqueta_couro_ativo,
                p.novo_layout_etiqueta_couro,
                p.portaImpressoraCouro,
                p.imprimir_etiqueta_couro_p1};
    }
};

// What the labels read of the animal in memory (the same names as the station's working record).
struct RegistroEtiqueta {
    QVariant idRegistroAbate;
    QVariant numeroCracha;
    QVariant sequenciaAbate;
    qint32 ImprimirEtiquetaCouro = 0;

    template <class R> static RegistroEtiqueta de(const R& r) {
        return {r.idRegistroAbate, r.numeroCracha, r.sequenciaAbate, r.ImprimirEtiquetaCouro};
    }
};

// The station's reprint flags; all false while no reprint is under way. Each label clears its own.
struct ReimpressaoEtiquetas {
    bool ultimaEtiqueta = false;
    bool segundaVia = false;
    bool vReimprimirEtiquetaIdentificacao = false;
    bool vReimprimirEtiquetaCouro = false;
};

// The station window as the labels see it.
class TelaEtiquetas {
public:
    virtual ~TelaEtiquetas() = default;
    // Parent of the notices.
    virtual QWidget* janela() = 0;
    // The slaughter date on screen, and as shown.
    virtual QDate dataAbate() const = 0;
    virtual QString dataAbateTexto() const = 0;
    // The slaughter sequence typed for a second copy.
    virtual QString sequenciaSegundaVia() const = 0;
    // Clears the second-copy sequence and hides its panel.
    virtual void encerrarSegundaVia() = 0;
    // Both message lines in red; the technical one in font size 9.
    virtual void mostrarFalhaImpressao(const QString& mensagem, const QString& mensagemTecnica) = 0;
};

// The animal's identification label and hide label, printed after the registration is committed
// and again on request (the last label of the slaughter date, or a second copy of a sequence).
class EtiquetasAnimal {
public:
    EtiquetasAnimal(TGlobal_Library& db, Dialogos& dialogos, TelaEtiquetas& tela);
    EtiquetasAnimal(const EtiquetasAnimal&) = delete;
    EtiquetasAnimal& operator=(const EtiquetasAnimal&) = delete;

    // Raises after showing the failure on the station; a failed first print (no reprint flag set)
    // deletes the registration just committed.
    void EmitirEtiquetaIdentificacao(const ParametrosEtiquetas& parametros, const RegistroEtiqueta& registro,
                                     ReimpressaoEtiquetas& flags);
    // Does nothing unless the station and the lot print hide labels; never deletes a registration.
    void EmitirEtiquetaCouro(const ParametrosEtiquetas& parametros, const RegistroEtiqueta& registro,
                             ReimpressaoEtiquetas& flags);

    // The text shown after "Mensagem Técnica: " when a notice ended the run.
    static QString textoOperacaoAbortada();

private:
    enum class Etiqueta { Identificacao, Couro };

    bool abrirUltimaEtiqueta(const ParametrosEtiquetas& parametros);
    bool abrirSegundaVia(const ParametrosEtiquetas& parametros);
    void imprimir(Etiqueta etiqueta, const ParametrosEtiquetas& parametros, const QVariant& idRegistro,
                  const QVariant& cracha);
    void mostrarFalha(const RegistroEtiqueta& registro, const QString& tecnica);
    void etiquetaNaoEncontrada();

    TGlobal_Library& db_;
    Dialogos& dialogos_;
    TelaEtiquetas& tela_;
    Consulta Q_UltimaEtiqueta;
    Consulta Q_SegundaVia;
    ConsultasLayoutCampos Q_Campos;
    Consulta Q_ComandoLayout; // the layout's data statement text, read on every print
    ConsultasEtiquetaZpl Q_Zpl;
    ComandoEtiqueta Q_SQL;
};

// The data statement of a label with the station's values for the parameters it declares
// (ID_REGISTRO_ABATE float, CRACHA text, DATA_ABATE date and time, EMPRESA float; names without
// regard to case). Other parameters it declares stay without value.
ComandoEtiqueta comandoEtiquetaAnimal(const QString& sql, const QVariant& idRegistroAbate,
                                      const QVariant& cracha, const QDate& dataAbate,
                                      const QVariant& empresa);

namespace sql {
QString ultimaEtiqueta();
QString segundaVia();
QString excluirRegistroAbate();
} // namespace sql

} // namespace korim

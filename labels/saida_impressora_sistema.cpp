/*
 * Paints plain text on the default printer through Qt, and answers queue names from Qt's printer
 * list. Opening creates the printer, the painter and the font metrics that writing and closing
 * depend on. Text gathers in a pending line that a line feed, a form feed or the closing draws, so
 * one line may span several writes. The vertical position is shared by the drawing and paging
 * helpers.
 */
#include "labels/saidas_canal.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace korim {

namespace {

// One plain-text print document on the workstation's current printer: a line feed starts the next
// line, a form feed the next page; the spooler gets the document when it is closed.
class SaidaImpressoraSistema final : public CanalImpressora::Saida {
public:
    void abrir(CanalImpressora::Abertura) override {
        // Fonts and painting need a QGuiApplication; the cast gives null for a console application
        // or none at all.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            QStringLiteral("Impressão indisponível sem interface gráfica"));
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw ErroCanal(ErroCanal::Etapa::Abrir, QStringLiteral("Nenhuma impressora padrão definida"));
        impressora_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        impressora_->setDocName(QStringLiteral("Etiqueta"));
        pintor_ = std::make_unique<QPainter>();
        if (!pintor_->begin(impressora_.get())) {
            // The painter goes before the printer it was given to paint on.
            pintor_.reset();
            impressora_.reset();
            throw ErroCanal(
                ErroCanal::Etapa::Abrir,
                QStringLiteral("A impressora %1 não aceitou o documento").arg(info.printerName()));
        }
        QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fonte.setPointSize(10);
        pintor_->setFont(fonte);
        // Measured for the printer, not the screen, so heights are in the printer's own dots.
        metricas_ = std::make_unique<QFontMetrics>(fonte, impressora_.get());
        // drawText places text by its baseline, so the first one lies an ascent below the top, or
        // the letters would be cut.
        y_ = metricas_->ascent();
        linha_.clear();
    }

    void escrever(const QString& texto, Codificacao) override {
        // What the printer gets is what the ANSI code page can hold.
        const QString conteudo = deAnsi(paraAnsi(texto));
        for (const QChar c : conteudo) {
            if (c == u'\n') {
                desenharLinha();
                avancarLinha();
            } else if (c == u'\f') {
                // Pending text belongs to the page being left, so it is drawn before the page
                // changes.
                desenharLinha();
                novaPagina();
            } else if (c != u'\r') {
                linha_.append(c);
            }
        }
    }

    void fechar() override {
        // Draws a last line that had no line feed.
        desenharLinha();
        const bool ok = pintor_->end();
        pintor_.reset();
        metricas_.reset();
        // The state is read after the painter has ended the document and before the printer is
        // released.
        const bool erro = impressora_->printerState() == QPrinter::Error;
        impressora_.reset();
        if (!ok || erro)
            throw ErroCanal(ErroCanal::Etapa::Fechar,
                            QStringLiteral("O documento não foi entregue à impressora"));
    }

    void fecharEmSilencio() noexcept override {
        if (pintor_)
            pintor_->end();
        pintor_.reset();
        metricas_.reset();
        impressora_.reset();
    }

private:
    void desenharLinha() {
        // A blank line draws nothing, but avancarLinha still moves down for it.
        if (!linha_.isEmpty())
            pintor_->drawText(0, y_, linha_);
        linha_.clear();
    }

    void avancarLinha() {
        y_ += metricas_->lineSpacing();
        const int altura = impressora_->pageLayout().paintRectPixels(impressora_->resolution()).height();
        // The descent counts too, so no letter tail is cut. With height 1000, ascent 80, descent
        // 20 and spacing 110, the baseline at 960 fits (980); the next, 1070, would reach 1090, so
        // it moves to a new page at 80.
        if (y_ + metricas_->descent() > altura)
            novaPagina();
    }

    void novaPagina() {
        if (!impressora_->newPage())
            throw ErroCanal(ErroCanal::Etapa::Escrever,
                            QStringLiteral("A impressora recusou uma nova página"));
        y_ = metricas_->ascent();
    }

    // Declared before the painter, hence destroyed after it, since members are destroyed in
    // reverse order.
    std::unique_ptr<QPrinter> impressora_;
    std::unique_ptr<QPainter> pintor_;
    std::unique_ptr<QFontMetrics> metricas_;
    QString linha_;
    int y_ = 0;
};

} // namespace

// Windows: the current printer through its driver; queues are the system's printers.
std::unique_ptr<CanalImpressora::Saida> criarSaidaFila(const QString&) {
    return std::make_unique<SaidaImpressoraSistema>();
}

QStringList filasImpressao() {
    return QPrinterInfo::availablePrinterNames();
}

QString filaImpressao(const QString& nome, QString*) {
    // An unknown name gives a null info and so an empty result; the second argument is never
    // filled.
    const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
    return info.isNull() ? QString() : info.printerName();
}

} // namespace korim

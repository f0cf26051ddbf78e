#pragma once

#include <QLineEdit>
#include <functional>

namespace korim {

// One-line edit for a number with a fixed count of decimals: only a valid number can be typed ("-"
// toggles the sign, "," and "." both give the locale's decimal separator), the number shows with
// thousands separators while the control has no focus, and the control keeps the focus while its
// value lies outside [MinValue, MaxValue] (both 0: no range).
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    double Value() const;
    void setValue(double valor);
    int Decimals() const { return FDecimals; }
    void setDecimals(int decimais);
    double MinValue() const { return FMinValue; }
    void setMinValue(double v) { FMinValue = v; }
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double v) { FMaxValue = v; }
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool mostrar);
    // Alignment of the text; selects the whole text when focused.
    void setAlignment(Qt::Alignment alinhamento);

    // Called instead of the beep when leaving with a value out of range.
    std::function<void(TNumEdit* sender)> OnOutOfRange;
    // The control's own key-press event, run before the number rules; may change or clear the key.
    std::function<void(TNumEdit* sender, QChar& key)> OnKeyPress;

    // What the control shows: its text while focused, else the formatted value.
    QString textoExibido() const;
    // The process's decimal separator.
    static QChar separadorDecimal();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    bool foraDaFaixa() const;
    void reescreverTexto();

    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    bool selecionarNoClique_ = false;
};

} // namespace korim

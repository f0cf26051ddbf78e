#pragma once

#include "framework/modelo_pesquisa.h"
#include "framework/pesquisa_sql.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace korim {

class Consulta;
class Dialogos;
class TGlobal_Library;

enum pgStyle { pgSingle, pgWordSearch };

// What the two search dialogs share: the search bar, the tool bar, the menus, the query on the main
// connection and its in-memory rows.
class PesquisaGlobalBase : public QDialog {
    Q_OBJECT
public:
    PesquisaGlobalBase(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent = nullptr);
    ~PesquisaGlobalBase() override;

    // Condition for the column chosen in ComboBox1 with the case chosen by the radio buttons.
    pesquisa::Predicado Predicado(const QString& operador, const QString& valor) const;

    // The statement as it last ran, and its bound search value (none before a search).
    QString textoConsulta() const { return linhas_.join(u'\n'); }
    const std::optional<QString>& valorVinculado() const { return valor_; }
    ModeloPesquisa& dados() { return cdsMain; }
    int Tag() const { return tag_; }

    QFrame* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

public slots:
    // The search of the search bar (B_Localiza, F3, Enter in Word_Search); errors go to an error box.
    void B_LocalizaClick();

protected:
    // The search itself; may raise.
    virtual void pesquisar() = 0;
    // Show steps that run once the dialog is on screen.
    virtual void aoMostrar() = 0;
    virtual QTableView* grade() const = 0;
    // Row of cdsMain under the grid's cursor; -1 when none.
    virtual int linhaAtual() const;
    virtual void irParaPrimeiraLinha();

    // Runs the given statement lines, binding the search value when given, and loads the rows.
    void abrir(const QStringList& linhas, const std::optional<QString>& valor);
    void fecharDados();
    // Fills ComboBox1 with the column names of the rows.
    void preencherColunas();
    void escolherItem(QComboBox* combo, int posicao1);
    // Finishes the Open: shows the dialog modally through the gateway.
    int mostrarModal();
    void setTag(int t) { tag_ = t; }
    // B_Localiza sits on the tool bar, where only its action shows or hides it.
    void mostrarLocaliza(bool mostrar);
    QVBoxLayout* layoutPrincipal() const { return layout_; }
    Dialogos& dialogos() const { return dialogos_; }
    TGlobal_Library& db() const { return db_; }
    bool protegido(const std::function<void()>& trabalho);

    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

    ModeloPesquisa cdsMain;
    QStringList linhas_;
    std::optional<QString> valor_;

private:
    TGlobal_Library& db_;
    Dialogos& dialogos_;
    QVBoxLayout* layout_ = nullptr;
    QAction* acaoLocaliza_ = nullptr;
    int tag_ = 0;
};

// Shows the hourglass while it lives.
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace korim

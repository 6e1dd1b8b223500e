#pragma once
// The page "Шапка и подвал": the lines written before the captions
// ("Шапка:") and after the last row ("Подвал:").

#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace kvarnis::qexport::dialog {

class TADO_QExport3Dialog;

class HeaderFooterPage : public QWidget {
    Q_OBJECT
  public:
    HeaderFooterPage(const TADO_QExport3Dialog& component, QWidget* parent = nullptr);
    // The lines (ANSI); an empty box gives none.
    std::vector<std::string> header() const;
    std::vector<std::string> footer() const;
    QPlainTextEdit* headerBox() const { return header_; }
    QPlainTextEdit* footerBox() const { return footer_; }

  private:
    QPlainTextEdit* header_ = nullptr;
    QPlainTextEdit* footer_ = nullptr;
};

}  // namespace kvarnis::qexport::dialog

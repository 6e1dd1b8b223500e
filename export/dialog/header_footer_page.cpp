#include "export/dialog/header_footer_page.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "export/dialog/dialog_controls.h"
#include "export/dialog/qexport3_dialog.h"

namespace kvarnis::qexport::dialog {
namespace {

QString joined(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out << ansiText(line);
    return out.join(u'\n');
}

std::vector<std::string> linesOf(const QPlainTextEdit* box) {
    std::vector<std::string> out;
    const QString text = box->toPlainText();
    if (text.isEmpty()) return out;
    for (const QString& line : text.split(u'\n')) out.push_back(ansiOf(line));
    return out;
}

}  // namespace

HeaderFooterPage::HeaderFooterPage(const TADO_QExport3Dialog& component, QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Шапка и подвал"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Шапка:"), this));
    header_ = named(new QPlainTextEdit(this), QStringLiteral("Шапка"));
    header_->setPlainText(joined(component.Header));
    layout->addWidget(header_);
    layout->addWidget(label(QStringLiteral("Подвал:"), this));
    footer_ = named(new QPlainTextEdit(this), QStringLiteral("Подвал"));
    footer_->setPlainText(joined(component.Footer));
    layout->addWidget(footer_);
}

std::vector<std::string> HeaderFooterPage::header() const { return linesOf(header_); }
std::vector<std::string> HeaderFooterPage::footer() const { return linesOf(footer_); }

}  // namespace kvarnis::qexport::dialog

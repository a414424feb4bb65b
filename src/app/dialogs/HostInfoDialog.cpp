/*
 * Builds the host dialog as an editable combo of remembered addresses above OK and Cancel, with
 * the HTTP and password widgets created but kept hidden. Load must run before exec: it stores the
 * default port and the history, fills the combo and fills in the prompt. TextChanged then keeps OK
 * enabled only while the text splits into a non-empty host. On OK, accept splits the text again
 * with the right port fallback and hands the text and history to TakeHostEntry, whose result Entry
 * returns.
 */
#include "app/dialogs/HostInfoDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/CommParams.h"

namespace vx {

namespace {

// The fallback port in accept when the hidden HTTP box is ticked, used instead of the default port
// given to Load.
constexpr int kHttpPort = 80;

}  // namespace

HostInfoDialog::HostInfoDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgHostInfo"));
    setWindowTitle(QString::fromLatin1(kCaption));
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("lblHost"));
    address_ = new QComboBox(this);
    address_->setObjectName(QStringLiteral("cbHost"));
    address_->setEditable(true);
    // Pressing Enter does not add the typed text to the list; the history changes only through
    // TakeHostEntry on OK.
    address_->setInsertPolicy(QComboBox::NoInsert);
    address_->setMinimumContentsLength(28);
    prompt_->setBuddy(address_);
    // The HTTP controls are not offered: the HTTP mode and its credentials
    // come from the settings and stay as they are.
    useHttp_ = new QCheckBox(QStringLiteral("Use HTTP"), this);
    useHttp_->setObjectName(QStringLiteral("cbUseHTTP"));
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("edUsername"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edPassword"));
    password_->setEchoMode(QLineEdit::Password);
    savePassword_ = new QCheckBox(QStringLiteral("Save password"), this);
    savePassword_->setObjectName(QStringLiteral("cbSavePW"));
    // Hidden boxes still keep their checked state, so UseHttp and SavePassword return what Load
    // was given.
    for (QWidget* w : std::initializer_list<QWidget*>{useHttp_, user_, password_, savePassword_})
        w->hide();

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(address_, &QComboBox::editTextChanged, this, &HostInfoDialog::TextChanged);

    auto* all = new QVBoxLayout(this);
    all->addWidget(prompt_);
    all->addWidget(address_);
    all->addWidget(buttons_);
}

void HostInfoDialog::Load(const HostPort& current, int defaultPort, const HostHistory& history,
                        bool useHttp, bool savePassword) {
    defaultPort_ = defaultPort;
    history_ = history;
    entry_ = current;
    useHttp_->setChecked(useHttp);
    savePassword_->setChecked(savePassword);
    prompt_->setText(QString::fromLatin1(kPrompt).replace(QStringLiteral("%port%"),
                                                          QString::number(defaultPort)));
    address_->clear();
    // Empty history entries are skipped, so they never show as blank rows.
    for (const std::string& e : history_)
        if (!e.empty())
            address_->addItem(QString::fromStdString(e));
    // Set after the items are added, because adding the first item to the empty combo makes it
    // current and would replace the text.
    address_->setEditText(QString::fromStdString(JoinHostPort(current.Host, current.Port)));
    address_->lineEdit()->selectAll();
    address_->setFocus();
    // Called directly so that OK's state matches the loaded text, whether or not an edit signal
    // follows.
    TextChanged();
}

bool HostInfoDialog::UseHttp() const {
    return useHttp_->isChecked();
}

bool HostInfoDialog::SavePassword() const {
    return savePassword_->isChecked();
}

void HostInfoDialog::TextChanged() {
    // A peer needs a host; a port alone is no address.
    const HostPort hp = SplitHostPort(address_->currentText().toStdString(), defaultPort_);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!hp.Host.empty());
}

void HostInfoDialog::accept() {
    const int fallback = useHttp_->isChecked() ? kHttpPort : defaultPort_;
    const HostPort hp = SplitHostPort(address_->currentText().toStdString(), fallback);
    // Keeps the dialog open while there is no host, whatever route led to accept.
    if (hp.Host.empty())
        return;
    // history_ is passed along so that the taken entry ends up on top, which History then returns.
    entry_ = TakeHostEntry(address_->currentText().toStdString(), fallback, history_);
    QDialog::accept();
}

}  // namespace vx

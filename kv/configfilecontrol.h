#pragma once

#include "kv/configfile.h"
#include "kv/kvexport.h"

#include <QSize>
#include <QWidget>

class QLabel;

namespace kv {

// The table as a control a window can hold: one ConfigFile, and the label lblDesc at
// the top-left corner showing the maker's name, e-mail address and web address, one
// per line. The control is always exactly the label's size (169 by 49 pixels),
// whatever size a host or layout asks for.
class KV_EXPORT ConfigFileControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kLabelSize{169, 49};

    // A control with an empty table (LastIndex() -1).
    explicit ConfigFileControl(QWidget *parent = nullptr);
    ~ConfigFileControl() override;

    ConfigFile &configFile() { return m_configFile; }
    const ConfigFile &configFile() const { return m_configFile; }

    // The identity label; its object name is "lblDesc".
    QLabel *lblDesc() const { return m_lblDesc; }

    QSize sizeHint() const override;

private:
    ConfigFile m_configFile;
    QLabel *m_lblDesc;
};

} // namespace kv

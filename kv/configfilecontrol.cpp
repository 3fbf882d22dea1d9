#include "kv/configfilecontrol.h"

#include "tonvella/buildconfig.h"

#include <QLabel>

namespace kv {

ConfigFileControl::ConfigFileControl(QWidget *parent)
    : QWidget(parent)
    , m_lblDesc(new QLabel(this))
{
    m_lblDesc->setObjectName(QStringLiteral("lblDesc"));
    m_lblDesc->setText(QStringList{QStringLiteral("Pellworth"), QString::fromUtf8(tonvella::build::MakerEmail),
                                   QString::fromUtf8(tonvella::build::MakerWebAddress)}
                           .join(u'\n'));
    m_lblDesc->setGeometry(QRect(QPoint(0, 0), kLabelSize));
    // Minimum and maximum both at the label's size: resize(), setGeometry() and
    // layouts all end at that size.
    setFixedSize(kLabelSize);
}

ConfigFileControl::~ConfigFileControl() = default;

QSize ConfigFileControl::sizeHint() const
{
    return m_lblDesc->size();
}

} // namespace kv

// Headers that nearly every file of the project includes, precompiled once per target to keep builds short.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QString>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <kvtr/Variant.h>

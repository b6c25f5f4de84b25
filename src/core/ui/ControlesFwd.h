#pragma once

// The Qt classes that window headers name by pointer, declared once so that each header needs
// neither their headers nor a list of its own. Sources include the real headers they use.

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QMovie;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QShowEvent;
class QSplitter;
class QTabBar;
class QTableView;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;
class SpreadGrid;

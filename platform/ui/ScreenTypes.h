#pragma once
// The widgets, lists and connections a screen's header names by pointer only, declared
// once so that no header repeats the block.

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QDialog;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QObject;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace korvel::db {
class Connection;
class Dataset;
} // namespace korvel::db

namespace korvel::ui {
class Grid;
class GridColumn;
class GridServerModel;
class SearchBinding;
} // namespace korvel::ui

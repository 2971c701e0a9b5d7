-- Printer-model catalogue (stand-in). Filled in by the catalogue work.
CREATE TABLE printers (make TEXT, model TEXT, defLanguage TEXT, notes TEXT, selectnotes TEXT,
                       trylang TEXT, cupsModel TEXT, headwidth TEXT);
CREATE TABLE extractions (name TEXT);

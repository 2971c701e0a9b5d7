-- Printer-model catalogue, built into share/ostrevane/printersDB at build time.
--
-- Who reads what:
--   * Model list (catalogue/): "SELECT * FROM printers WHERE make = ... ORDER BY model";
--     reads make, model, defLanguage, notes, selectnotes and trylang by name and keeps
--     every column of the row, by its name, as the model's options.
--     notes       text shown by the install page; the two-version text here makes the
--                 install page test which language the printer speaks (with trylang)
--     selectnotes text shown in a message box when the model is chosen
--     trylang     printer languages to try, "/"-separated, first = the default one
--   * Model page of the wizard (wizard/): copies the row into the queue settings:
--     cupsModel, prinGroup, defResolution, resolution, slowdown, bufsize, defLanguage,
--     type, the speed/darkness/gap/bar-offset/black-mark limits (def/min/max), defReverse,
--     backend, prinSpec, rfid, printerRot, headwidth, startstop.
--   * PPD writer (ppd/): headwidth and cupsModel (an empty cupsModel makes it derive the
--     number from the printer language).
--   * Extraction preset author (extraction/): inserts rows into extractions.
--
-- Every value is text (numbers are held as their digits); no column is ever NULL.
-- model keeps SQLite's default BINARY collation: the model list sorts by byte value,
-- so capitals come before small letters ("w1110" sorts after "MP Compact ...").
-- Two models may share a name; the model list keeps both.

PRAGMA foreign_keys = OFF;
BEGIN;

CREATE TABLE printers (
    make          TEXT NOT NULL DEFAULT '',  -- printer make, as the edition names it
    model         TEXT NOT NULL DEFAULT '',  -- model name; "name - LANG" carries its language
    defLanguage   TEXT NOT NULL DEFAULT '',  -- default printer language (ZPL II, EPL II, ...)
    notes         TEXT NOT NULL DEFAULT '',
    selectnotes   TEXT NOT NULL DEFAULT '',
    trylang       TEXT NOT NULL DEFAULT '',
    cupsModel     TEXT NOT NULL DEFAULT '',  -- CUPS model number; '' = derive from language
    prinGroup     TEXT NOT NULL DEFAULT '',  -- "BMP": bitmap printers, own USB scheme
    type          TEXT NOT NULL DEFAULT '',  -- "DT", "TT" or "DT,TT"
    defResolution TEXT NOT NULL DEFAULT '',  -- dpi assumed when there is no choice
    resolution    TEXT NOT NULL DEFAULT '',  -- dpi the model is sold in, ","-separated
    headwidth     TEXT NOT NULL DEFAULT '',  -- print-head width, whole inches
    defSpeed      TEXT NOT NULL DEFAULT '',  -- inches per second
    minSpeed      TEXT NOT NULL DEFAULT '',
    maxSpeed      TEXT NOT NULL DEFAULT '',
    defTemp       TEXT NOT NULL DEFAULT '',  -- darkness
    minTemp       TEXT NOT NULL DEFAULT '',
    maxTemp       TEXT NOT NULL DEFAULT '',
    defGap        TEXT NOT NULL DEFAULT '',  -- label gap, mm
    minGap        TEXT NOT NULL DEFAULT '',
    maxGap        TEXT NOT NULL DEFAULT '',
    defBarOff     TEXT NOT NULL DEFAULT '',  -- bar offset; "-1" = the printer has none
    minBarOff     TEXT NOT NULL DEFAULT '',
    maxBarOff     TEXT NOT NULL DEFAULT '',
    defBlackMark  TEXT NOT NULL DEFAULT '',  -- black-mark length, mm; "-1" = no sensor
    minBlackMark  TEXT NOT NULL DEFAULT '',
    maxBlackMark  TEXT NOT NULL DEFAULT '',
    defReverse    TEXT NOT NULL DEFAULT '',  -- backfeed default (90, -1, -2 read as 1)
    printerRot    TEXT NOT NULL DEFAULT '',  -- print orientation, "-1" = none set
    backend       TEXT NOT NULL DEFAULT '',  -- "A": use the system's own USB backend
    prinSpec      TEXT NOT NULL DEFAULT '',  -- printer-spec option; leading "a" as backend A
    rfid          TEXT NOT NULL DEFAULT '',  -- "Y" when an RFID encoder is fitted
    slowdown      TEXT NOT NULL DEFAULT '',  -- USB backend delay option
    bufsize       TEXT NOT NULL DEFAULT '',  -- USB backend chunk size option
    startstop     TEXT NOT NULL DEFAULT ''   -- start/stop value written into the PPD
);
CREATE INDEX printers_make ON printers (make);

-- Extraction presets; every column holds text.
CREATE TABLE extractions (
    forSite     TEXT NOT NULL DEFAULT '',
    special     TEXT NOT NULL DEFAULT '',
    name        TEXT NOT NULL DEFAULT '',
    rotation    TEXT NOT NULL DEFAULT '',
    scale       TEXT NOT NULL DEFAULT '',
    labelWidth  TEXT NOT NULL DEFAULT '',
    labelHeight TEXT NOT NULL DEFAULT '',
    top         TEXT NOT NULL DEFAULT '',
    "left"      TEXT NOT NULL DEFAULT '',
    image       TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT ''
);

-- Language families: the values most models of one printer language share. Only used
-- while this script runs (temporary tables do not reach the file).
CREATE TEMP TABLE family (
    id TEXT PRIMARY KEY, defLanguage TEXT, cupsModel TEXT, type TEXT, headwidth TEXT,
    defSpeed TEXT, minSpeed TEXT, maxSpeed TEXT, defTemp TEXT, minTemp TEXT, maxTemp TEXT,
    defGap TEXT, minGap TEXT, maxGap TEXT, defBarOff TEXT, minBarOff TEXT, maxBarOff TEXT,
    defBlackMark TEXT, minBlackMark TEXT, maxBlackMark TEXT, defReverse TEXT, printerRot TEXT);
--                          language      cupsModel type     head spd min max  tmp min max  gap min max  bar  min  max  bm  min max  rev  rot
INSERT INTO family VALUES
    ('zpl4',  'ZPL II',     '76',    'DT,TT', '4', '4', '2', '8',  '15', '0', '30', '3', '0', '10', '-1', '0', '0',  '3', '1', '10', '1', '-1'),
    ('zpl2',  'ZPL II',     '76',    'DT',    '2', '4', '2', '6',  '15', '0', '30', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('epl4',  'EPL II',     '4',     'DT,TT', '4', '3', '1', '6',  '8',  '0', '15', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('epl2',  'EPL II',     '4',     'DT',    '2', '3', '1', '5',  '8',  '0', '15', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('mpl4',  'MPL',        '70000', 'DT,TT', '4', '4', '2', '6',  '10', '1', '20', '3', '0', '12', '0',  '0', '10', '2', '0', '8',  '1', '-1'),
    ('mpl2',  'MPL',        '70000', 'DT',    '2', '3', '2', '5',  '10', '1', '20', '3', '0', '12', '0',  '0', '10', '-1','0', '0',  '1', '-1'),
    ('dpl4',  'Datamax',    '0',     'DT,TT', '4', '6', '2', '10', '10', '0', '30', '3', '0', '10', '0',  '0', '20', '3', '1', '12', '1', '-1'),
    ('lpt4',  'LabelPoint', '',      'DT',    '4', '3', '2', '4',  '10', '0', '30', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('tpcl',  'TPCL',       '60',    'DT,TT', '4', '5', '2', '10', '5',  '-10','10','3', '0', '10', '-1', '0', '0',  '3', '1', '10', '-1','-1'),
    ('ipl',   'IPL',        '',      'DT,TT', '4', '4', '2', '8',  '10', '0', '20', '3', '0', '10', '-1', '0', '0',  '3', '1', '10', '1', '-1'),
    ('fin',   'Fingerprint','',      'DT,TT', '4', '4', '2', '8',  '10', '0', '20', '3', '0', '10', '-1', '0', '0',  '3', '1', '10', '1', '-1'),
    ('tspl',  'TSPL',       '400',   'DT,TT', '4', '4', '2', '6',  '8',  '0', '15', '3', '0', '10', '0',  '0', '10', '2', '0', '8',  '1', '-1'),
    ('tspl2', 'TSPL',       '400',   'DT',    '2', '4', '2', '5',  '8',  '0', '15', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('sbpl',  'SPL',        '',      'DT,TT', '4', '6', '2', '10', '3',  '1', '5',  '3', '0', '10', '-1', '0', '0',  '3', '1', '10', '1', '-1'),
    ('ez',    'Godex',      '44',    'DT,TT', '4', '4', '2', '7',  '10', '0', '19', '3', '0', '10', '-1', '0', '0',  '3', '1', '10', '1', '-1'),
    ('st',    'Tarnpost',   '18',    'DT',    '4', '4', '2', '6',  '8',  '0', '15', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('cab',   'CAB',        '21',    'DT,TT', '4', '4', '2', '8',  '10', '-10','10','3', '0', '10', '-1', '0', '0',  '3', '1', '10', '1', '-1'),
    ('bl',    'BradyL',     '20',    'TT',    '4', '3', '1', '5',  '10', '0', '20', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('br',    'Brother',    '22',    'DT',    '4', '5', '2', '8',  '8',  '0', '15', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('dy',    'DYMO',       '',      'DT',    '2', '3', '1', '4',  '2',  '1', '3',  '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('escp',  'ESCP',       '1055',  'DT',    '3', '6', '2', '10', '3',  '1', '5',  '0', '0', '5',  '-1', '0', '0',  '-1','0', '0',  '0', '-1'),
    ('epscol','EPSCOL',     '23',    'DT',    '4', '3', '1', '4',  '3',  '1', '5',  '3', '0', '10', '-1', '0', '0',  '3', '1', '10', '0', '-1'),
    ('slcs',  'SLCS',       '1060',  'DT,TT', '4', '5', '2', '7',  '10', '0', '20', '3', '0', '10', '-1', '0', '0',  '3', '1', '10', '1', '-1'),
    ('sei',   'SEI',        '1061',  'DT',    '2', '4', '2', '6',  '3',  '1', '5',  '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1'),
    ('bmp',   'BMP',        '24',    'DT',    '4', '5', '2', '6',  '8',  '0', '15', '3', '0', '10', '-1', '0', '0',  '-1','0', '0',  '1', '-1');

-- One line per model: make, model, language family, default dpi, dpi choices, notes,
-- selection note, languages to try.
CREATE TEMP TABLE entry (
    make TEXT, model TEXT, fam TEXT, defResolution TEXT, resolution TEXT,
    notes TEXT DEFAULT '', selectnotes TEXT DEFAULT '', trylang TEXT DEFAULT '');

INSERT INTO entry (make, model, fam, defResolution, resolution, notes, selectnotes, trylang) VALUES
    -- Zevoviv (default edition); "9416 203 dpi" is the reference of the generic model.
    ('Zevoviv', '9416 203 dpi',            'mpl4', '203', '203', '', '', ''),
    ('Zevoviv', '9416 300 dpi',            'mpl4', '300', '300', '', '', ''),
    ('Zevoviv', '9210 Desktop',            'mpl2', '203', '203', '', 'Connect the printer through the USB port at its back; the front port is for service only.', ''),
    ('Zevoviv', '9250 Wide',               'mpl4', '203', '203,300', '', '', ''),
    ('Zevoviv', '9420 - ZPL - 203 dpi',    'zpl4', '203', '203', '', '', ''),
    ('Zevoviv', '9430 Industrial',         'mpl4', '300', '300,600', 'Firmware 3.2 or later is needed for extraction.', '', ''),
    ('Zevoviv', '9440 Dual',               'zpl4', '203', '203',
     'This printer can come in two versions with different languages. One will cause the printer to print blank labels. So we do a test to check which language the printer is using.',
     '', 'zpl/epl'),
    ('Zevoviv', 'Other POS Printer',       'escp', '203', '203', '', '', ''),
    -- Rudev
    ('Rudev', 'LP2844',                    'epl4', '203', '203',
     'This printer can come in two versions with different languages. One will cause the printer to print blank labels. So we do a test to check which language the printer is using.',
     '', 'epl/zpl'),
    ('Rudev', 'LP2844-Z',                  'zpl4', '203', '203', '', '', ''),
    ('Rudev', 'ZR-420d',                   'zpl4', '203', '203', '', '', ''),
    ('Rudev', 'ZR-620t - ZPL - 300dpi',    'zpl4', '300', '300', '', '', ''),
    ('Rudev', 'ZR-110 Mobile',             'zpl2', '203', '203', '', '', ''),
    ('Rudev', 'Other POS Printer',         'escp', '203', '203', '', '', ''),
    -- TSC
    ('TSC', 'TTP-245C',                    'tspl', '203', '203', '', '', ''),
    ('TSC', 'TTP-320',                     'tspl', '300', '300', '', '', ''),
    ('TSC', 'TDX-244',                     'tspl', '203', '203,300', '', '', ''),
    -- Citizen
    ('Citizen', 'CL-8301',                 'dpl4', '203', '203', '', '', ''),
    ('Citizen', 'CL-S521Z',                'zpl4', '203', '203', '', '', ''),
    ('Citizen', 'CL-E340',                 'dpl4', '300', '300', '', '', ''),
    -- Datamax; "MP Compact 4  203 dpi" holds two blanks before "203" on purpose.
    ('Datamax', 'E-4204B',                 'dpl4', '203', '203', '', '', ''),
    ('Datamax', 'I-4206',                  'dpl4', '203', '203', '', 'Set the printer to DPL in its setup menu before the first print.', ''),
    ('Datamax', 'M-4210',                  'dpl4', '203', '203,300', '', '', ''),
    ('Datamax', 'MP Compact 4  203 dpi',   'lpt4', '203', '203', '', '', ''),
    ('Datamax', 'w1110',                   'dpl4', '203', '203', '', '', ''),
    -- TEC
    ('TEC', 'B-SX4',                       'tpcl', '203', '203', '', '', ''),
    ('TEC', 'B-QX4',                       'tpcl', '300', '203,300', '', '', ''),
    ('TEC', 'B-LT2',                       'tpcl', '203', '203', '', '', ''),
    -- Ostrevane's own printers
    ('Ostrevane', 'Brindlex 4',            'tspl', '203', '203', '', '', ''),
    ('Ostrevane', 'Brindlex 5',            'zpl4', '203', '203,300', '', '', ''),
    ('Ostrevane', 'Brindlex 2 Mini',       'tspl2', '203', '203', '', '', ''),
    -- Honeywell - Intermec: read as the makes Honeywell and Intermec.
    ('Intermec', 'PX4i-IPL',               'ipl',  '203', '203,300', '', '', ''),
    ('Intermec', 'PX4i-DP',                'fin',  '203', '203,300', '', '', ''),
    ('Intermec', 'PX4i-ESIM',              'epl4', '203', '203,300', '', '', ''),
    ('Honeywell', 'HX-42d',                'fin',  '203', '203', '', '', ''),
    ('Honeywell', 'HX-43t',                'ipl',  '300', '300', '', '', ''),
    -- Brady
    ('Brady', 'LS-300',                    'bl',   '300', '300', '', '', ''),
    ('Brady', 'LS-600',                    'bl',   '600', '300,600', '', '', ''),
    -- Argox
    ('Argox', 'A-3140',                    'dpl4', '300', '300', '', '', ''),
    ('Argox', 'A-3140Z',                   'zpl4', '300', '300', '', '', ''),
    ('Argox', 'OS-2130D',                  'epl4', '203', '203', '', '', ''),
    ('Argox', 'AX-350',                    'epl4', '203', '203', '', '', ''),
    -- Dymo (no generic models)
    ('Dymo', 'LabelMate 400',              'dy',   '300', '300', '', '', ''),
    ('Dymo', 'LabelMate Twin 300',         'dy',   '300', '300', '', '', ''),
    ('Dymo', 'LabelMate 330',              'dy',   '300', '300', '', '', ''),
    -- SATO
    ('SATO', 'CL408e',                     'sbpl', '203', '203', '', '', ''),
    ('SATO', 'CL-S412',                    'sbpl', '203', '203,300', '', '', ''),
    ('SATO', 'GL-410',                     'sbpl', '300', '300', '', '', ''),
    -- Godex
    ('Godex', 'EZ-1200',                   'ez',   '203', '203', '', '', ''),
    ('Godex', 'GX-430t',                   'ez',   '300', '300', '', '', ''),
    -- Tarnpost Online
    ('Tarnpost Online', 'Tarnpost 4XL',    'st',   '203', '203', '', '', ''),
    ('Tarnpost Online', 'Tarnpost 2 Go',   'st',   '203', '203', '', '', ''),
    -- CAB
    ('CAB', 'Mira 4/300',                  'cab',  '300', '300', '', '', ''),
    ('CAB', 'Mira 4/203',                  'cab',  '203', '203', '', '', ''),
    -- Brindlex 5 edition
    ('Brindlex 5', 'Brindlex 5',           'zpl4', '203', '203,300', '', '', ''),
    ('Brindlex 5', 'Brindlex 5 Plus',      'zpl4', '300', '300', '', '', ''),
    -- POS Printer
    ('POS Printer', 'TR-80 Receipt',       'escp', '203', '203', '', '', ''),
    ('POS Printer', 'TR-58 Receipt',       'escp', '203', '203', '', '', ''),
    ('POS Printer', 'Other POS Printer',   'escp', '203', '203', '', '', ''),
    -- Brother
    ('Brother', 'LX-4100',                 'br',   '300', '203,300', '', '', ''),
    ('Brother', 'LX-800',                  'br',   '300', '300', '', '', ''),
    -- Epson Colorworks (colour label printers; the media-type models are 28x)
    ('Epson Colorworks', 'ColorJet CJ-28',  'epscol', '600', '600', '', '', ''),
    ('Epson Colorworks', 'ColorJet CJ-281', 'epscol', '600', '600', '', '', ''),
    ('Epson Colorworks', 'ColorJet CJ-36',  'epscol', '600', '600', '', '', ''),
    -- Bixolon/Metapace: read as the makes Bixolon and Metapace.
    ('Bixolon', 'SLP-T400',                'slcs', '203', '203', '', '', ''),
    ('Bixolon', 'SLP-TX400X',              'epl4', '203', '203,300', '', '', ''),
    ('Metapace', 'ML-42',                  'slcs', '203', '203', '', '', ''),
    ('Bixolon', 'Other POS Printer',       'escp', '203', '203', '', '', ''),
    -- Wasp
    ('Wasp', 'WLP-205',                    'epl4', '203', '203', '', '', ''),
    ('Wasp', 'WLP-310',                    'zpl4', '300', '300', '', '', ''),
    -- Rollo
    ('Rollo', 'Rollo Shipper',             'bmp',  '203', '203', '', '', ''),
    ('Rollo', 'Rollo Shipper Wireless',    'bmp',  '203', '203', '', '', ''),
    -- Seiko
    ('Seiko', 'SL-620 Smart',              'sei',  '300', '300', '', '', ''),
    ('Seiko', 'SL-650 Smart',              'sei',  '300', '300', '', '', ''),
    -- Munbyn
    ('Munbyn', 'MB-941',                   'bmp',  '203', '203', '', '', ''),
    ('Munbyn', 'MB-410T',                  'tspl', '203', '203', '', '', '');

INSERT INTO printers (make, model, defLanguage, notes, selectnotes, trylang, cupsModel, type,
                      defResolution, resolution, headwidth, defSpeed, minSpeed, maxSpeed,
                      defTemp, minTemp, maxTemp, defGap, minGap, maxGap, defBarOff, minBarOff,
                      maxBarOff, defBlackMark, minBlackMark, maxBlackMark, defReverse, printerRot)
SELECT e.make, e.model, f.defLanguage, e.notes, e.selectnotes, e.trylang, f.cupsModel, f.type,
       e.defResolution, e.resolution, f.headwidth, f.defSpeed, f.minSpeed, f.maxSpeed,
       f.defTemp, f.minTemp, f.maxTemp, f.defGap, f.minGap, f.maxGap, f.defBarOff, f.minBarOff,
       f.maxBarOff, f.defBlackMark, f.minBlackMark, f.maxBlackMark, f.defReverse, f.printerRot
FROM entry e JOIN family f ON f.id = e.fam
ORDER BY e.rowid;

-- Values particular to single models.
UPDATE printers SET cupsModel = ''            WHERE make = 'Zevoviv' AND model = '9250 Wide';
UPDATE printers SET slowdown = '10', bufsize = '4096'
                                              WHERE make = 'Zevoviv' AND model = '9210 Desktop';
UPDATE printers SET rfid = 'Y', printerRot = '180'
                                              WHERE make = 'Zevoviv' AND model = '9430 Industrial';
UPDATE printers SET startstop = '1'           WHERE make = 'Zevoviv' AND model = '9416 300 dpi';
UPDATE printers SET defReverse = '90'         WHERE make = 'Rudev' AND model = 'ZR-110 Mobile';
UPDATE printers SET defReverse = '-1'         WHERE make = 'Datamax' AND model = 'w1110';
UPDATE printers SET cupsModel = '78'          WHERE make = 'Rudev' AND model = 'ZR-620t - ZPL - 300dpi';
UPDATE printers SET backend = 'A'             WHERE make = 'Dymo';
UPDATE printers SET prinSpec = 'aSerial'      WHERE make = 'Seiko' AND model = 'SL-650 Smart';
UPDATE printers SET prinSpec = 'Cutter'       WHERE make = 'TEC' AND model = 'B-QX4';
UPDATE printers SET prinGroup = 'BMP'         WHERE defLanguage = 'BMP';
UPDATE printers SET cupsModel = '280'         WHERE model = 'ColorJet CJ-28';
UPDATE printers SET cupsModel = '281'         WHERE model = 'ColorJet CJ-281';
UPDATE printers SET cupsModel = '764', defReverse = '-2'
                                              WHERE make = 'POS Printer' AND model = 'TR-58 Receipt';

DROP TABLE entry;
DROP TABLE family;
COMMIT;

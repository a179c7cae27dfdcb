-- The archive of sections, libraries and polars: current schema, version "2.1 ".
-- Run on an empty SQLite file to make a new archive or library file.
-- Column types follow the values the program exchanges: long and int (Access Integer, 16 bit)
-- as INTEGER, byte as INTEGER 0..255, single and double as REAL (single values are stored
-- already rounded through float), text as TEXT, dates as TEXT "YYYY-MM-DD HH:MM:SS".
-- Names compare without regard to case, as Access did. Deleting a section removes its
-- coordinates and polars, deleting a polar header its points, and deleting the last [Librerie]
-- row of a library code the sections of that library.

PRAGMA foreign_keys = ON;

BEGIN;

CREATE TABLE [Velmora] (
    [Id]               INTEGER PRIMARY KEY AUTOINCREMENT,
    [Nome]             TEXT COLLATE NOCASE,
    [Note]             TEXT,
    [MaxWidth]         REAL,
    [MaxWidthSuCorda]  REAL,
    [MaxCamber]        REAL,
    [MaxCamberSuCorda] REAL,
    [CodiceLibreria]   INTEGER CHECK ([CodiceLibreria] BETWEEN -32768 AND 32767),
    [IdInLibreria]     INTEGER CHECK ([IdInLibreria] BETWEEN -2147483648 AND 2147483647)
);
CREATE INDEX [Velmora_Nome] ON [Velmora] ([Nome]);
CREATE INDEX [Velmora_Libreria] ON [Velmora] ([CodiceLibreria], [IdInLibreria]);
CREATE INDEX [Velmora_MaxWidth] ON [Velmora] ([MaxWidth]);
CREATE INDEX [Velmora_MaxCamber] ON [Velmora] ([MaxCamber]);

CREATE TABLE [Coordinate] (
    [Fk_Id_Profilo]  INTEGER NOT NULL REFERENCES [Velmora] ([Id]) ON DELETE CASCADE,
    [FlagSopraSotto] INTEGER CHECK ([FlagSopraSotto] BETWEEN 0 AND 255),
    [X]              REAL,
    [Y]              REAL
);
CREATE INDEX [Coordinate_Profilo] ON [Coordinate] ([Fk_Id_Profilo], [X]);

CREATE TABLE [Librerie] (
    [Codice]           INTEGER CHECK ([Codice] BETWEEN -32768 AND 32767),
    [Nome]             TEXT COLLATE NOCASE,
    [DataImportazione] TEXT
);
CREATE INDEX [Librerie_Codice] ON [Librerie] ([Codice]);

CREATE TABLE [PolariHeader] (
    [Id]            INTEGER PRIMARY KEY AUTOINCREMENT,
    [Fk_Id_Profilo] INTEGER NOT NULL REFERENCES [Velmora] ([Id]) ON DELETE CASCADE,
    [Re]            INTEGER CHECK ([Re] BETWEEN -32768 AND 32767),
    [CurvMax]       INTEGER CHECK ([CurvMax] BETWEEN 0 AND 255),
    [CurvMaxP]      INTEGER CHECK ([CurvMaxP] BETWEEN 0 AND 255),
    [FlapAngle]     INTEGER CHECK ([FlapAngle] BETWEEN 0 AND 255),
    [FlapHinge]     INTEGER CHECK ([FlapHinge] BETWEEN 0 AND 255),
    [NoMod]         INTEGER DEFAULT 1 CHECK ([NoMod] BETWEEN 0 AND 255),
    [NoseBlending]  INTEGER CHECK ([NoseBlending] BETWEEN 0 AND 255),
    [NoseRadiusR]   INTEGER CHECK ([NoseRadiusR] BETWEEN 0 AND 255),
    [SpessMax]      INTEGER CHECK ([SpessMax] BETWEEN 0 AND 255),
    [SpessMaxP]     INTEGER CHECK ([SpessMaxP] BETWEEN 0 AND 255),
    [TEBlending]    INTEGER CHECK ([TEBlending] BETWEEN 0 AND 255),
    [TESpess]       INTEGER CHECK ([TESpess] BETWEEN 0 AND 255),
    [XTRInf]        INTEGER CHECK ([XTRInf] BETWEEN 0 AND 255),
    [XTRSup]        INTEGER CHECK ([XTRSup] BETWEEN 0 AND 255)
);
CREATE INDEX [PolariHeader_Profilo] ON [PolariHeader] ([Fk_Id_Profilo], [Re], [NoMod]);

CREATE TABLE [PolariCoordinate] (
    [Fk_Id_Polare] INTEGER NOT NULL REFERENCES [PolariHeader] ([Id]) ON DELETE CASCADE,
    [Alfa]         INTEGER CHECK ([Alfa] BETWEEN 0 AND 255),
    [CL]           INTEGER CHECK ([CL] BETWEEN -32768 AND 32767),
    [CD]           INTEGER CHECK ([CD] BETWEEN -32768 AND 32767),
    [CM]           INTEGER CHECK ([CM] BETWEEN -32768 AND 32767)
);
CREATE INDEX [PolariCoordinate_Polare] ON [PolariCoordinate] ([Fk_Id_Polare], [Alfa]);

CREATE TABLE [Variabili] (
    [Nome]   TEXT COLLATE NOCASE,
    [Valore] TEXT
);
CREATE UNIQUE INDEX [Variabili_Nome] ON [Variabili] ([Nome]);

-- The sections of an imported library go with its last [Librerie] row. Codes of 0 and below
-- (the base library, sections the user stored) are never removed this way.
CREATE TRIGGER [Librerie_Delete] AFTER DELETE ON [Librerie]
WHEN OLD.[Codice] > 0 AND NOT EXISTS (SELECT 1 FROM [Librerie] WHERE [Codice] = OLD.[Codice])
BEGIN
    DELETE FROM [Velmora] WHERE [CodiceLibreria] = OLD.[Codice];
END;

INSERT INTO [Variabili] ([Nome], [Valore]) VALUES ('VersioneDB', '2.1 ');

COMMIT;

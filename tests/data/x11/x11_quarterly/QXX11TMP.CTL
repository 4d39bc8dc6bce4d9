 &nlx11q  ser='SALES', begyr=1990, begob=3, lstyr=2000, lstob=2, reset='y',
         sspan='s', indec=3, fmt='(G32.20)', numtbl=2, prtout='s',
         addmul='a', outdec=3, &end
 &nltblq  tbl(1)='d10', tbl(2)='d11', tblfmt='(G32.20)', overit='o'
         tbldec=3, drive='/tmp/quarix-x11-x11_quarterly/', forcst='y'  &end
X-11.2 run for SALES  with sliding spans
/tmp/quarix-x11-x11_quarterly/QXX11TMP.DAT
/tmp/quarix-x11-x11_quarterly/QXX11TMP.RES
 &nlx11q  stop='y' &end
